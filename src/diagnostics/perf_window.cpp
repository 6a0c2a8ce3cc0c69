/*
 * Keeps running totals, maxima and counts, from which averages and the frame rate are derived on
 * request.
 */
#include "diagnostics/perf_window.h"

#include <algorithm>

namespace fx::diagnostics {

void PerfWindow::restart(double now) {
    *this = PerfWindow{};
    start = now;
    nextWrite = now + kPerfWindowSeconds;
}

void PerfWindow::addCpu(double ms) {
    cpuTotal += ms;
    cpuMax = std::max(cpuMax, ms);
    ++cpuCount;
}

void PerfWindow::addGpu(double ms) {
    gpuTotal += ms;
    gpuMax = std::max(gpuMax, ms);
    ++gpuCount;
}

// The 1 ms floor prevents a division by zero when asked at the very start.
double PerfWindow::fps(double now) const { return cpuCount / std::max(now - start, 0.001); }

double PerfWindow::gpuAverage() const { return gpuCount > 0 ? gpuTotal / gpuCount : -1.0; }

// With no frames the divisor is 1, so the result is 0.
double PerfWindow::cpuAverage() const { return cpuTotal / std::max(cpuCount, 1); }

}  // namespace fx::diagnostics
