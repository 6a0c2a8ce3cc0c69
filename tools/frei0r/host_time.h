// Turns the time argument a frei0r host passes to f0r_update into the host time the
// plug-in is given, in seconds, so the effect follows the clip on every frame.
//  - GStreamer 1.22 and MLT 7.12 pass seconds.
//  - FFmpeg 5.1 (libavfilter's vf_frei0r) passes milliseconds: pts * time_base * 1000.
//  - FFmpeg 5.1 also passes garbage when it re-strides a frame into a copy that loses its
//    timestamp: AV_NOPTS_VALUE * time_base * 1000, about -3.7e20 at a time base of 1/25.
//    The time base is recovered from it; when it is a plausible frame duration (raw video
//    at a constant rate has time base 1/rate) frame n gets n * time base, otherwise the
//    last good interval (1/30 s without one) is added to the last time.
#pragma once

#include <optional>

namespace fxbridge {

enum class TimeUnit { Seconds, Milliseconds };

class HostTimeReader {
public:
    explicit HostTimeReader(TimeUnit unit) : unit_(unit) {}

    // The host time of this frame in seconds.
    double next(double argument);

private:
    TimeUnit unit_;
    std::optional<double> last_;      // the previous frame's time
    std::optional<double> interval_;  // the last interval between two good times
    bool lastWasGood_ = false;
};

}  // namespace fxbridge
