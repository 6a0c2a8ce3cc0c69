// The few JSON texts the web host hands the page.
#pragma once

#include <string>
#include <vector>

namespace fxweb {

// A JSON string literal, quotes included.
std::string jsonString(const std::string& text);
// A finite number in its shortest form that reads back as the same float.
std::string jsonNumber(float value);
// ["a", "b"]
std::string jsonStrings(const std::vector<std::string>& texts);

}  // namespace fxweb
