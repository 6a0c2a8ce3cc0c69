#include "fxhost/plugin/parameter_value.h"

#include <cmath>
#include <cstdlib>

#include "ffgl/abi.h"
#include "fxhost/host_error.h"

namespace fxhost {
namespace {

bool parseNumber(const std::string& text, float& value) {
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(value);
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

float parameterValue(const ParameterInfo& parameter, const std::string& text) {
    float value = 0;
    const bool isNumber = parseNumber(text, value);
    if (parameter.type == ffgl::kTypeOption) {
        for (const ParameterElement& e : parameter.elements)
            if ((isNumber && e.value == value) || sameName(e.label, text)) return e.value;
        throw HostError("parameter " + quoted(parameter.name) + " has no option " + quoted(text));
    }
    if (!isNumber) throw HostError("parameter " + quoted(parameter.name) + ": " + quoted(text) + " is not a number");
    if (parameter.hasRange && (value < parameter.min || value > parameter.max))
        throw HostError("parameter " + quoted(parameter.name) + ": " + text + " is outside its range " +
                        std::to_string(parameter.min) + ".." + std::to_string(parameter.max));
    return value;
}

std::pair<std::uint32_t, float> resolveSetting(const PluginDescription& description, const ParameterSetting& setting) {
    const ParameterInfo* parameter = findParameter(description, setting.name);
    if (!parameter) throw UsageError("--param: unknown parameter " + quoted(setting.name));
    try {
        return {parameter->index, parameterValue(*parameter, setting.value)};
    } catch (const HostError& e) {
        throw UsageError(std::string("--param: ") + e.what());
    }
}

ParameterSetting parameterSetting(const std::string& text) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
        throw UsageError("--param: '" + text + "' is not NAME=VALUE");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

}  // namespace fxhost
