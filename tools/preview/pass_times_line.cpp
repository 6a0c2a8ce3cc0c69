/*
 * Parses one line by checking its prefix, then reading words in pairs; a single bad pair rejects
 * the whole line, which OutputCapture then keeps as ordinary text.
 */
#include "preview/pass_times_line.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace preview {

std::optional<PassTimes> parsePassTimesLine(const std::string& line) {
    static const std::string kPrefix = "passes ms:";
    // Searching backwards from position 0 can match only at the start.
    if (line.rfind(kPrefix, 0) != 0) return std::nullopt;
    std::istringstream words(line.substr(kPrefix.size()));
    PassTimes times;
    std::string label, number;
    while (words >> label) {
        if (!(words >> number)) return std::nullopt;
        char* end = nullptr;
        const float ms = std::strtof(number.c_str(), &end);
        // The number must use up its whole word: "0.12x" stops at the x and fails.
        if (*end != '\0' || !std::isfinite(ms)) return std::nullopt;
        times.emplace_back(label, ms);
    }
    if (times.empty()) return std::nullopt;
    return times;
}

}  // namespace preview
