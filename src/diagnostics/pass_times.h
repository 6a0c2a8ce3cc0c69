// A developer's breakdown of the frame's GPU time into the eight sections of the frame
// pipeline, one GL_TIME_ELAPSED query each, printed to the standard error stream as
// averages over every 30 finished frames of all instances. Switched by "FX_PASS_TIMES",
// read once when the library loads.
#pragma once

#include "diagnostics/pass_time_sums.h"
#include "ffgl/gl_objects.h"

#include <array>
#include <functional>
#include <string>

namespace fx::diagnostics {

class PassTimes {
public:
    using Output = std::function<void(const std::string& line)>;

    // `output` receives each line; the standard error stream by default.
    explicit PassTimes(bool enabled, Output output = {});

    bool enabled() const { return enabled_; }

    // Ends the running section's query, if any, and starts `section`. The queries are
    // made on the first call, in the context current then.
    void begin(PassSection section);
    // Ends the running section, adds the finished results (waiting for the GPU) and
    // prints the averages every 30 frames.
    void frameEnd();

private:
    void endOpenSection();

    bool enabled_;
    Output output_;
    bool created_ = false;
    std::array<ffglex::Query, kPassSections> queries_;
    std::array<bool, kPassSections> issued_{};
    bool open_ = false;
    PassTimeSums sums_;
};

// The pass timings of this process, switched when the library loads.
PassTimes& passTimes();

// The frame pipeline's calls: at each section start, and at the end of a normally
// completed frame (before the performance log's frame end).
inline void passTimerBegin(PassSection section) { passTimes().begin(section); }
inline void passTimesFrameEnd() { passTimes().frameEnd(); }

}  // namespace fx::diagnostics
