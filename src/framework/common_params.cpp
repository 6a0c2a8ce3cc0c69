#include "framework/common_params.h"

#include "debris/materials.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace fx {
namespace {

enum class When { Always, NoMotionSens, Studio3D };

struct CommonRow {
    const char* name;
    When when;
    std::array<float, 3> defaults;  // by default mask mode 0, 1, 2
    float minimum, maximum;         // ranged rows only
    std::vector<const char*> labels;  // option rows only
};

constexpr std::array<float, 3> same(float value) { return {value, value, value}; }

// The "Material" labels, in the order of the options table the frame reads.
std::vector<const char*> materialLabels() {
    std::vector<const char*> labels;
    for (const debris::MaterialOption& option : debris::kMaterialOptions) labels.push_back(option.label);
    return labels;
}

const std::vector<CommonRow>& commonRows() {
    static const std::vector<CommonRow> rows = {
        {"Motion_Mode", When::NoMotionSens, same(0), 0, 0, {"No Motion", "Motion"}},
        {"Motion", When::NoMotionSens, same(1), 0, 1, {}},
        {"Motion_Sens", When::NoMotionSens, same(0.6f), 0, 1, {}},
        {"Motion_Decay", When::NoMotionSens, same(0.92f), 0, 0.99f, {}},
        {"Studio_3D", When::Studio3D, same(0), 0, 1, {}},
        {"Debris", When::Always, same(0.35f), 0, 1, {}},
        {"Collide", When::Always, same(1), 0, 1, {}},
        {"Ground", When::Always, same(1), 0, 1, {}},
        {"Material", When::Always, same(0), 0, 0, materialLabels()},
        {"Edge_Smooth", When::Always, same(0.8f), 0, 1, {}},
        {"Inertia", When::Always, same(1), 0, 2, {}},
        {"Scope", When::Always, {1, 1, 0}, 0, 0, {"Full Frame", "Person"}},
        {"Mask_Source", When::Always, {0, 1, 0}, 0, 0, {"Alpha (RivOvuve)", "Luma Key"}},
        {"Luma_Key", When::Always, same(0.12f), 0, 1, {}},
        {"Render_Scale", When::Always, same(0), 0, 0, {"Auto", "Full", "75%", "50%"}},
    };
    return rows;
}

std::unique_ptr<ffglqs::Param> makeParam(const CommonRow& row, float defaultValue) {
    if (row.labels.empty())
        return std::make_unique<ffglqs::ParamRange>(row.name, defaultValue, row.minimum, row.maximum);
    return std::make_unique<ffglqs::ParamOption>(
        row.name, std::vector<std::string>(row.labels.begin(), row.labels.end()), static_cast<int>(defaultValue));
}

}  // namespace

bool appendCommonParams(ffglqs::ParamList& params, bool studio3D, int defaultMaskMode) {
    const bool addMotion = params.find("Motion_Sens") == nullptr;
    // Modes other than 1 and 2 take the defaults of mode 0.
    const size_t mode = defaultMaskMode == 1 || defaultMaskMode == 2 ? static_cast<size_t>(defaultMaskMode) : 0;
    for (const CommonRow& row : commonRows()) {
        const bool present = row.when == When::Always || (row.when == When::NoMotionSens && addMotion) ||
                             (row.when == When::Studio3D && studio3D);
        if (present) params.add(makeParam(row, row.defaults[mode]));
    }
    return addMotion;
}

std::string displayNameFor(const std::string& name) {
    std::string shown = name;
    std::replace(shown.begin(), shown.end(), '_', ' ');
    return shown;
}

void applyDisplayNames(ffglqs::ParamList& params) {
    for (const auto& param : params) param->setDisplayName(displayNameFor(param->name()));
}

}  // namespace fx
