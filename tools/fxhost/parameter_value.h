// Turns a parameter value typed by a user into the float a plug-in expects.
#pragma once

#include <string>

#include "fxhost/plugin_description.h"

namespace fxhost {

// A number in the parameter's declared range, or for an option a label (blanks and
// underscores alike, any case) or one of its element values. Throws HostError otherwise.
float parameterValue(const ParameterInfo& parameter, const std::string& text);

}  // namespace fxhost
