// Frame rate and the cost of the plug-in's frame: CPU and wall milliseconds spent in the
// host's calls for one frame, averaged over the last frames.
#pragma once

#include <cstdint>
#include <deque>

namespace preview {

struct FrameReadout {
    double fps = 0;
    double cpuMs = 0;
    double wallMs = 0;
};

class FrameMeter {
public:
    // One frame: when it started (wall seconds, any origin) and what its plug-in calls cost.
    void add(double startSeconds, double cpuMs, double wallMs);
    FrameReadout readout() const;

private:
    struct Sample {
        double start, cpuMs, wallMs;
    };
    std::deque<Sample> samples_;
};

// The process's CPU time and the wall clock, in milliseconds.
double processCpuMs();
double wallMs();

}  // namespace preview
