/*
 * Formats a performance window into one log line, measuring the text first so that a long instance
 * name is not cut off.
 */
#include "diagnostics/perf_line.h"

#include <cstdio>
#include <vector>

namespace fx::diagnostics {

std::string perfLogLine(const std::string& localTime, const std::string& name, int width, int height,
                        float scale, const PerfWindow& window, double now) {
    // Both passes share this lambda, so the measured length and the written text come from the
    // same format and values.
    auto print = [&](char* buffer, size_t size) {
        return std::snprintf(buffer, size,
                             "%s  %-16s  %5dx%-5d scale %3.0f%%  %5.1f fps  gpu %6.2f ms (max %6.2f)  "
                             "cpu %5.2f ms (max %5.2f)\n",
                             localTime.c_str(), name.c_str(), width, height, static_cast<double>(scale) * 100.0,
                             window.fps(now), window.gpuAverage(), window.gpuMax, window.cpuAverage(),
                             window.cpuMax);
    };
    const int length = print(nullptr, 0);
    if (length <= 0) return {};
    // The extra character holds the NUL that snprintf writes; the returned string leaves it out.
    std::vector<char> text(static_cast<size_t>(length) + 1);
    print(text.data(), text.size());
    return std::string(text.data(), static_cast<size_t>(length));
}

}  // namespace fx::diagnostics
