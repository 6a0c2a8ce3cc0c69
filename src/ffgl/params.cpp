#include "ffgl/params.h"

#include "ffgl/abi.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace ffglqs {

const std::vector<std::string>& Param::elements() const {
    static const std::vector<std::string> kNone;
    return kNone;
}

const char* Param::displayText() {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value_));
    std::strncpy(displayText_, buffer, 16);
    displayText_[16] = '\0';
    return displayText_;
}

ParamRange::ParamRange(std::string name, float defaultValue, float minimum, float maximum)
    : Param(std::move(name)), default_(defaultValue), min_(minimum), max_(maximum) {
    value_ = defaultValue;
}

uint32_t ParamRange::type() const { return ffgl::kTypeStandard; }

bool ParamRange::setValue(float value) {
    if (!std::isfinite(value)) return false;
    value_ = value;
    return true;
}

ParamOption::ParamOption(std::string name, std::vector<std::string> labels, int defaultIndex)
    : Param(std::move(name)), labels_(std::move(labels)), default_(defaultIndex) {
    value_ = static_cast<float>(defaultIndex);
}

uint32_t ParamOption::type() const { return ffgl::kTypeOption; }

bool ParamOption::setValue(float value) {
    if (!std::isfinite(value)) return false;
    const double index = std::round(static_cast<double>(value));
    const bool inList = index >= 0.0 && index < static_cast<double>(labels_.size());
    value_ = inList ? static_cast<float>(index) : 0.0f;
    return true;
}

Param* ParamList::find(const std::string& name) const {
    for (const auto& param : params_)
        if (param->name() == name) return param.get();
    return nullptr;
}

float ParamList::valueOr(const std::string& name, float fallback) const {
    const Param* param = find(name);
    return param ? param->value() : fallback;
}

void ParamList::resetToDefaults() {
    for (const auto& param : params_) param->setValue(param->defaultValue());
}

}  // namespace ffglqs
