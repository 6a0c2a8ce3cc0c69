#include "frei0r/parameter_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ffgl/abi.h"

namespace fxbridge {
namespace {

// FFGL kinds a frei0r double cannot carry.
constexpr std::uint32_t kTypeBuffer = 12, kTypeFile = 14;

// Half a unit of the sixth significant digit of a value in 0.1..1.
constexpr double kSavedPrecision = 5e-7;

bool carriesNumber(std::uint32_t type) {
    return type != kTypeBuffer && type != kTypeFile && type != ffgl::kTypeText;
}

bool isSwitch(std::uint32_t type) { return type == ffgl::kTypeBoolean || type == ffgl::kTypeEvent; }

bool isOptionList(const fxhost::ParameterInfo& p) { return p.type == ffgl::kTypeOption && !p.elements.empty(); }

double unitValue(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); }

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

std::string explanationOf(const fxhost::ParameterInfo& p) {
    if (isOptionList(p)) {
        std::string text = "one of:";
        for (std::size_t k = 0; k < p.elements.size(); ++k)
            text += (k ? ", " : " ") + p.elements[k].label + " " +
                    number(frei0rValue(p, p.elements[k].value));
        return text;
    }
    if (isSwitch(p.type)) return "off below 0.5, on from 0.5";
    return "0 to 1 spans " + number(p.min) + " to " + number(p.max);
}

}  // namespace

float ffglValue(const fxhost::ParameterInfo& p, double frei0rValue) {
    const double v = unitValue(frei0rValue);
    // The default comes back exactly, not through a round trip of floats, also from an
    // editor's project that saved it with six significant digits.
    if (std::fabs(v - fxbridge::frei0rValue(p, p.defaultValue)) < kSavedPrecision) return p.defaultValue;
    if (isOptionList(p)) {
        const auto last = static_cast<double>(p.elements.size() - 1);
        return p.elements[static_cast<std::size_t>(std::lround(v * last))].value;
    }
    if (isSwitch(p.type)) return v >= 0.5 ? 1.0f : 0.0f;
    return static_cast<float>(p.min + v * (static_cast<double>(p.max) - p.min));
}

double frei0rValue(const fxhost::ParameterInfo& p, float ffglValue) {
    if (isOptionList(p)) {
        // The nearest element: hosts' defaults are element values, floats may round.
        std::size_t best = 0;
        for (std::size_t k = 1; k < p.elements.size(); ++k)
            if (std::fabs(p.elements[k].value - ffglValue) < std::fabs(p.elements[best].value - ffglValue)) best = k;
        return p.elements.size() > 1 ? static_cast<double>(best) / static_cast<double>(p.elements.size() - 1) : 0.0;
    }
    if (isSwitch(p.type)) return ffglValue >= 0.5f ? 1.0 : 0.0;
    const double span = static_cast<double>(p.max) - p.min;
    return span > 0 ? unitValue((ffglValue - p.min) / span) : 0.0;
}

std::vector<BridgeParameter> bridgeParameters(const fxhost::PluginDescription& description) {
    std::vector<BridgeParameter> parameters;
    for (const fxhost::ParameterInfo& p : description.parameters) {
        if (!carriesNumber(p.type)) continue;
        parameters.push_back({p, explanationOf(p), frei0rValue(p, p.defaultValue)});
    }
    return parameters;
}

}  // namespace fxbridge
