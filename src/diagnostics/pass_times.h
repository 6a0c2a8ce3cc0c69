// A developer's breakdown of the frame's GPU time into the eight sections of the frame
// pipeline, one GL_TIME_ELAPSED query each, printed to the standard error stream as
// averages over every 30 finished frames of all instances. Switched by "FX_PASS_TIMES",
// read once when the library loads. With the value "finish", each section is bracketed
// by glFinish instead and two lines give the process CPU time (all threads) and the
// wall time of each section: on a software renderer the timer queries measure wall
// time, which grows with other load.
#pragma once

#include "diagnostics/pass_time_sums.h"
#include "ffgl/gl_objects.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace fx::diagnostics {

enum class PassTimesMode { Off, Queries, Finish };

// The mode for the value of "FX_PASS_TIMES" (null when it is not set).
PassTimesMode passTimesModeFor(const char* value);

class PassTimes {
public:
    using Output = std::function<void(const std::string& line)>;

    // `output` receives each line; the standard error stream by default.
    explicit PassTimes(bool enabled, Output output = {})
        : PassTimes(enabled ? PassTimesMode::Queries : PassTimesMode::Off, std::move(output)) {}
    explicit PassTimes(PassTimesMode mode, Output output = {});

    bool enabled() const { return enabled_; }

    // Ends the running section's query, if any, and starts `section`. The queries are
    // made on the first call, in the context current then.
    void begin(PassSection section);
    // Ends the running section, adds the finished results (waiting for the GPU) and
    // prints the averages every 30 frames.
    void frameEnd();

private:
    void endOpenSection();
    // Finish mode: waits for the GL, then charges the time since the last bracket to
    // the open section and opens the section of index `section` (-1 for none).
    void bracket(int section);

    bool enabled_;
    bool finish_;
    Output output_;
    bool created_ = false;
    std::array<ffglex::Query, kPassSections> queries_;
    std::array<bool, kPassSections> issued_{};
    int open_ = -1;  // index of the running section, -1 for none
    PassTimeSums sums_;
    PassTimeSums cpuSums_{"passes cpu ms"};
    PassTimeSums wallSums_{"passes wall ms"};
    uint64_t cpuAt_ = 0, wallAt_ = 0;  // finish mode: the last bracket
};

// The pass timings of this process, switched when the library loads.
PassTimes& passTimes();

// The frame pipeline's calls: at each section start, and at the end of a normally
// completed frame (before the performance log's frame end).
inline void passTimerBegin(PassSection section) { passTimes().begin(section); }
inline void passTimesFrameEnd() { passTimes().frameEnd(); }

}  // namespace fx::diagnostics
