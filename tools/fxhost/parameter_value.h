// Turns a parameter value typed by a user into the float a plug-in expects.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "fxhost/cli_options.h"
#include "fxhost/plugin_description.h"

namespace fxhost {

// A number in the parameter's declared range, or for an option a label (blanks and
// underscores alike, any case) or one of its element values. Throws HostError otherwise.
float parameterValue(const ParameterInfo& parameter, const std::string& text);

// The parameter index and value of a "--param NAME=VALUE" setting. Throws UsageError for
// an unknown name or a value the parameter does not take.
std::pair<std::uint32_t, float> resolveSetting(const PluginDescription& description, const ParameterSetting& setting);

}  // namespace fxhost
