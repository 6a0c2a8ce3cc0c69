#include "obs/filter_parameters.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ffgl/abi.h"
#include "fxhost/plugin/opaque_defaults.h"

namespace fxobs {
namespace {

// FFGL kinds that carry no number.
constexpr std::uint32_t kTypeBuffer = 12, kTypeFile = 14;
// A slider has at least this many steps over its range.
constexpr double kSliderSteps = 800;
constexpr double kFinestStep = 1e-6;

bool carriesNumber(std::uint32_t type) {
    return type != kTypeBuffer && type != kTypeFile && type != ffgl::kTypeText;
}

Control controlOf(const fxhost::ParameterInfo& p) {
    if (p.type == ffgl::kTypeOption && !p.elements.empty()) return Control::List;
    if (p.type == ffgl::kTypeBoolean) return Control::Checkbox;
    if (p.type == ffgl::kTypeEvent) return Control::Button;
    return Control::Slider;
}

std::string labelOf(const fxhost::ParameterInfo& p) {
    if (!p.displayName.empty()) return p.displayName;
    std::string label = p.name;
    std::replace(label.begin(), label.end(), '_', ' ');
    return label;
}

// Whether `value` is a whole number of steps from 0, as far as a float tells.
bool onGrid(double value, double step) {
    const double k = std::round(value / step);
    return std::fabs(value - k * step) <= 4 * std::numeric_limits<float>::epsilon() * std::max(1.0, std::fabs(value));
}

// OBS snaps a value typed into a slider's box to the grid min + k * step. A decimal step
// (a power of ten, at most 0.1) with the range's start on it puts every multiple of 0.1 in
// the range on the grid; it is made finer until the plug-in's default and ours lie on it too.
double sliderStep(const FilterParameter& p) {
    const double span = static_cast<double>(p.ffgl.max) - p.ffgl.min;
    if (!std::isfinite(span) || span <= 0) return 0.001;
    double step = std::min(0.1, std::pow(10.0, std::floor(std::log10(span / kSliderSteps))));
    while (step > kFinestStep && !(onGrid(p.ffgl.min, step) && onGrid(p.ffgl.defaultValue, step) &&
                                   onGrid(p.defaultValue, step)))
        step /= 10;
    return std::max(step, kFinestStep);
}

// The option nearest to an FFGL value (floats may round).
long long nearestElement(const fxhost::ParameterInfo& p, float value) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < p.elements.size(); ++k)
        if (std::fabs(p.elements[k].value - value) < std::fabs(p.elements[best].value - value)) best = k;
    return static_cast<long long>(best);
}

}  // namespace

std::vector<FilterParameter> filterParameters(const fxhost::PluginDescription& description) {
    std::vector<FilterParameter> parameters;
    for (const fxhost::ParameterInfo& p : description.parameters)
        if (carriesNumber(p.type)) parameters.push_back({p, controlOf(p), labelOf(p), fxhost::opaqueSourceDefault(p)});
    return parameters;
}

void addProperties(obs_properties_t* properties, const std::vector<FilterParameter>& parameters,
                   obs_property_clicked_t clicked, void* data) {
    for (const FilterParameter& p : parameters) {
        const char* name = p.ffgl.name.c_str();
        const char* label = p.label.c_str();
        switch (p.control) {
        case Control::Slider:
            obs_properties_add_float_slider(properties, name, label, p.ffgl.min, p.ffgl.max, sliderStep(p));
            break;
        case Control::List: {
            obs_property_t* list = obs_properties_add_list(properties, name, label, OBS_COMBO_TYPE_LIST,
                                                           OBS_COMBO_FORMAT_INT);
            for (std::size_t k = 0; k < p.ffgl.elements.size(); ++k)
                obs_property_list_add_int(list, p.ffgl.elements[k].label.c_str(), static_cast<long long>(k));
            break;
        }
        case Control::Checkbox:
            obs_properties_add_bool(properties, name, label);
            break;
        case Control::Button:
            obs_properties_add_button2(properties, name, label, clicked, data);
            break;
        }
    }
}

void setDefaults(obs_data_t* settings, const std::vector<FilterParameter>& parameters) {
    for (const FilterParameter& p : parameters) {
        const char* name = p.ffgl.name.c_str();
        switch (p.control) {
        case Control::Slider:
            obs_data_set_default_double(settings, name, p.defaultValue);
            break;
        case Control::List:
            obs_data_set_default_int(settings, name, nearestElement(p.ffgl, p.defaultValue));
            break;
        case Control::Checkbox:
            obs_data_set_default_bool(settings, name, p.defaultValue >= 0.5f);
            break;
        case Control::Button:
            break;
        }
    }
}

std::vector<float> settingValues(obs_data_t* settings, const std::vector<FilterParameter>& parameters) {
    std::vector<float> values;
    for (const FilterParameter& p : parameters) {
        const char* name = p.ffgl.name.c_str();
        switch (p.control) {
        case Control::Slider: {
            const double v = obs_data_get_double(settings, name);
            const float lo = std::min(p.ffgl.min, p.ffgl.max), hi = std::max(p.ffgl.min, p.ffgl.max);
            values.push_back(std::isnan(v) ? p.defaultValue : std::clamp(static_cast<float>(v), lo, hi));
            break;
        }
        case Control::List: {
            const long long k = obs_data_get_int(settings, name);
            const long long last = static_cast<long long>(p.ffgl.elements.size()) - 1;
            values.push_back(p.ffgl.elements[static_cast<std::size_t>(std::clamp(k, 0LL, last))].value);
            break;
        }
        case Control::Checkbox:
            values.push_back(obs_data_get_bool(settings, name) ? 1.0f : 0.0f);
            break;
        case Control::Button:
            values.push_back(0.0f);
            break;
        }
    }
    return values;
}

}  // namespace fxobs
