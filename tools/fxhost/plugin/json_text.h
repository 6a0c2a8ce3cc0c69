// The small pieces of JSON the host toolkit writes: presets, and the web host's texts.
#pragma once

#include <string>

namespace fxhost {

// A JSON string literal, quotes included; control characters as \u escapes.
std::string jsonString(const std::string& text);
// The fewest digits (six to nine) that read back as the same float.
std::string shortestNumberText(float value);

}  // namespace fxhost
