/*
 * Both functions return finished JSON tokens as text, so a caller only joins them with
 * punctuation.
 */
#include "fxhost/plugin/json_text.h"

#include <cstdio>
#include <cstdlib>

namespace fxhost {

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string shortestNumberText(float value) {
    char number[32];
    // Six digits are enough for 0.1, but 16777216 comes out as 1.67772e+07 at six and needs eight
    // to read back; nine are enough for every finite float.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(number, sizeof number, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(number, nullptr) == value) break;
    }
    return number;
}

}  // namespace fxhost
