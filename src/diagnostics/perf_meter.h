// The GL-free half of one instance's performance log: following the process-wide
// switch, measuring frames into 5-second windows and appending a line per window to
// "perf.log".
#pragma once

#include "diagnostics/perf_switch.h"
#include "diagnostics/perf_window.h"

#include <string>

namespace fx::diagnostics {

class PerfMeter {
public:
    // `name` is the instance's name in the log line.
    PerfMeter(std::string name, PerfSwitch& perfSwitch);

    // Looks at the switch on the first frame and then every 3 s; when logging turns on a
    // fresh window starts, when it turns off the partial window is dropped. True when this
    // frame is measured, which also records its start.
    bool frameBegin(double now);

    // Accounts the frame's CPU time and, once the window is due, appends its line and
    // starts the next window. Only while enabled.
    void frameEnd(double now, int width, int height, float scale);

    void addGpuSample(double ms) { window_.addGpu(ms); }

    bool enabled() const { return enabled_; }
    const std::string& logFolder() const { return logFolder_; }
    const PerfWindow& window() const { return window_; }

private:
    std::string name_;
    PerfSwitch& switch_;
    bool enabled_ = false;
    double nextCheck_ = 0.0;
    double frameStart_ = 0.0;
    PerfWindow window_;
    std::string logFolder_;
};

}  // namespace fx::diagnostics
