/*
 * Adds up section times over a run of finished frames and turns the sums into one line of
 * per-frame averages.
 */
#include "diagnostics/pass_time_sums.h"

#include <cstdio>

namespace fx::diagnostics {

const std::array<const char*, kPassSections> kPassSectionLabels = {"stab", "fields", "hist", "pre",
                                                                   "state", "main", "blit", "debris"};

std::string passTimesLine(const std::array<double, kPassSections>& sumsMs, const char* title) {
    std::string line = std::string(title) + ":";
    for (size_t k = 0; k < sumsMs.size(); ++k) {
        char value[64];
        std::snprintf(value, sizeof value, " %s %.3f", kPassSectionLabels[k], sumsMs[k] / kPassTimesFrames);
        line += value;
    }
    return line + "\n";
}

std::optional<std::string> PassTimeSums::frameEnd() {
    // The counter is never reset, only tested modulo 30, so frames 30, 60 and 90 return a line and
    // the others return nothing.
    if (++frames_ % kPassTimesFrames != 0) return std::nullopt;
    const std::string line = passTimesLine(sums_, title_);
    sums_ = {};
    return line;
}

}  // namespace fx::diagnostics
