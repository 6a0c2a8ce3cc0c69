/*
 * Builds JSON text from floats and string lists, writing 0 for NaN and the infinities, which JSON
 * cannot express.
 */
#include "json_text.h"

#include <cmath>

namespace fxweb {

std::string jsonNumber(float value) { return std::isfinite(value) ? fxhost::shortestNumberText(value) : "0"; }

std::string jsonStrings(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + jsonString(texts[i]);
    return out + "]";
}

}  // namespace fxweb
