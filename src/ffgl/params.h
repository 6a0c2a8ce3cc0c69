// Host-visible parameters: ranged floats and options, held in one ordered list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ffglqs {

class Param {
public:
    explicit Param(std::string name) : name_(std::move(name)), displayName_(name_) {}
    virtual ~Param() = default;

    const std::string& name() const { return name_; }
    const std::string& displayName() const { return displayName_; }
    void setDisplayName(std::string displayName) { displayName_ = std::move(displayName); }

    virtual uint32_t type() const = 0;
    virtual float defaultValue() const = 0;
    virtual float minimum() const = 0;
    virtual float maximum() const = 0;
    // False when the value was refused and the parameter kept its value.
    virtual bool setValue(float value) = 0;
    float value() const { return value_; }

    // Option labels; empty for ranged parameters.
    virtual const std::vector<std::string>& elements() const;

    // The value as the host is shown it: "%f", cut to 16 characters.
    const char* displayText();

protected:
    float value_ = 0.0f;

private:
    std::string name_;
    std::string displayName_;
    char displayText_[17] = {};
};

// A float in [minimum, maximum], stored exactly as the host sends it when finite. NaN and
// the infinities are refused and the last value kept, so no pass and no uniform ever
// sees one. Options refuse them the same way.
class ParamRange : public Param {
public:
    ParamRange(std::string name, float defaultValue, float minimum, float maximum);
    uint32_t type() const override;
    float defaultValue() const override { return default_; }
    float minimum() const override { return min_; }
    float maximum() const override { return max_; }
    bool setValue(float value) override;

private:
    float default_, min_, max_;
};

// A choice among labels; the value is the element index. A finite value outside the list
// selects element 0; NaN and the infinities are refused like a ranged parameter's.
class ParamOption : public Param {
public:
    ParamOption(std::string name, std::vector<std::string> labels, int defaultIndex);
    uint32_t type() const override;
    float defaultValue() const override { return static_cast<float>(default_); }
    float minimum() const override { return 0.0f; }
    float maximum() const override { return static_cast<float>(labels_.size() - 1); }
    bool setValue(float value) override;
    const std::vector<std::string>& elements() const override { return labels_; }

private:
    std::vector<std::string> labels_;
    int default_;
};

class ParamList {
public:
    void add(std::unique_ptr<Param> param) { params_.push_back(std::move(param)); }
    size_t size() const { return params_.size(); }
    // Null for an index past the end.
    Param* at(size_t index) const { return index < params_.size() ? params_[index].get() : nullptr; }
    // Linear scan; null when no parameter has that name.
    Param* find(const std::string& name) const;
    float valueOr(const std::string& name, float fallback) const;
    void resetToDefaults();

    auto begin() const { return params_.begin(); }
    auto end() const { return params_.end(); }

private:
    std::vector<std::unique_ptr<Param>> params_;
};

}  // namespace ffglqs
