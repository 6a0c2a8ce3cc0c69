// The text of one performance-log line.
#pragma once

#include "diagnostics/perf_window.h"

#include <string>

namespace fx::diagnostics {

// One line for a window written at `now`: local time, the instance name padded to 16,
// viewport, render scale in percent, frame rate, GPU and CPU averages and maxima.
// Ends in "\n".
std::string perfLogLine(const std::string& localTime, const std::string& name, int width, int height,
                        float scale, const PerfWindow& window, double now);

}  // namespace fx::diagnostics
