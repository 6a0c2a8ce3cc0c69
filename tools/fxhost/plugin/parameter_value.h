// Turns a parameter value typed by a user into the float a plug-in expects.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "fxhost/host_error.h"
#include "fxhost/plugin/description.h"

namespace fxhost {

struct ParameterSetting {
    std::string name;   // as typed: blanks or underscores
    std::string value;  // a number, or an option's label
};

// "--param NAME=VALUE" split at the first '='; throws UsageError without a name or value.
ParameterSetting parameterSetting(const std::string& text);

// A number in the parameter's declared range, or for an option a label (blanks and
// underscores alike, any case) or one of its element values. Throws HostError otherwise.
float parameterValue(const ParameterInfo& parameter, const std::string& text);

// The parameter index and value of a "--param NAME=VALUE" setting. Throws UsageError for
// an unknown name or a value the parameter does not take.
std::pair<std::uint32_t, float> resolveSetting(const PluginDescription& description, const ParameterSetting& setting);

}  // namespace fxhost
