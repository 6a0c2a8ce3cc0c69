// The few JSON texts the web host hands the page.
#pragma once

#include <string>
#include <vector>

#include "fxhost/plugin/json_text.h"

namespace fxweb {

using fxhost::jsonString;
// A number that reads back as the same float; 0 for one JSON cannot hold.
std::string jsonNumber(float value);
// ["a", "b"]
std::string jsonStrings(const std::vector<std::string>& texts);

}  // namespace fxweb
