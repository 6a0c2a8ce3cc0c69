// One instance's performance log: CPU time of each frame call and GPU time of the work it
// submits, written every 5 s to "perf.log" while the process-wide switch is on.
#pragma once

#include "diagnostics/perf_meter.h"
#include "diagnostics/perf_switch.h"
#include "diagnostics/timestamp_ring.h"
#include "ffgl/abi.h"

#include <string>

namespace fx::diagnostics {

// The name an instance logs under: the plug-in name of the plug-in information record
// (16 characters, not necessarily NUL-terminated).
std::string perfDisplayName(const PluginInfoStruct& info);

class PerfLog {
public:
    explicit PerfLog(std::string name, PerfSwitch& perfSwitch = diagnostics::perfSwitch());

    // At the start of the frame, right after the host viewport is read.
    void perfFrameBegin();
    // At the end of a normally completed frame, with the host viewport size and the
    // frame's render scale.
    void perfFrameEnd(int width, int height, float scale);
    // GL clean-up: deletes the queries; the next logged frame makes them again.
    void release() { ring_.release(); }

    bool enabled() const { return meter_.enabled(); }
    const PerfWindow& window() const { return meter_.window(); }

private:
    PerfSwitch& switch_;
    PerfMeter meter_;
    TimestampRing ring_;
};

}  // namespace fx::diagnostics
