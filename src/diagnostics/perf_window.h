// One 5-second window of the performance log: frame CPU times and GPU samples, times in
// milliseconds, and when the window began and is due to be written.
#pragma once

namespace fx::diagnostics {

constexpr double kPerfWindowSeconds = 5.0;

struct PerfWindow {
    double start = 0.0;      // s
    double nextWrite = 0.0;  // s
    double cpuTotal = 0.0, cpuMax = 0.0;
    int cpuCount = 0;
    double gpuTotal = 0.0, gpuMax = 0.0;
    int gpuCount = 0;

    // Empties the window and starts it at `now`.
    void restart(double now);
    void addCpu(double ms);
    void addGpu(double ms);

    // Frames measured per second of the window so far.
    double fps(double now) const;
    // -1 when no GPU sample arrived in the window.
    double gpuAverage() const;
    double cpuAverage() const;
};

}  // namespace fx::diagnostics
