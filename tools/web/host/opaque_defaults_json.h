// The desktop toolkit's starting values for opaque sources (fxhost::kOpaqueSourceDefaults)
// as a JSON object, {"Body_Emit": 0, "Keep": 1}.
#pragma once

#include <string>

namespace fxweb {

std::string opaqueDefaultsJson();

}  // namespace fxweb
