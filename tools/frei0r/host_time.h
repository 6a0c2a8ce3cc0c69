// Turns the time argument a frei0r host passes to f0r_update into the host time the
// plug-in is given, in seconds, so the effect follows the clip on every frame.
//  - GStreamer 1.22 and MLT 7.12 pass seconds. GStreamer passes a buffer without a
//    timestamp as 2^64 - 1 ns (1.8e10 s).
//  - FFmpeg (libavfilter's vf_frei0r) passes milliseconds: pts * time_base * 1000.
//  - FFmpeg also loses the time when the frame's row size differs from that of its output
//    buffer: it copies the frame to a new one without its timestamp and passes
//    AV_NOPTS_VALUE * time_base * 1000 (about -9.2e18 for a .mkv's time base of 1/1000).
//    Nothing in that value tells the frame interval (a time base is only the unit of the
//    timestamps), so a lost time is the last time plus the last interval between two
//    frames that had times, or plus a nominal 1/30 s without one.
// Any other time is the clip's, however large or negative (FFmpeg's setpts can move a clip
// to -10 s or to 1e10 s); TimeFromStart makes the plug-in's times independent of that.
// MLT's times are the clip's positions already, from 0 at its start; they are given as
// they are, so that a render or preview that starts inside a clip gets the same times.
#pragma once

#include <optional>
#include <string>

namespace fxbridge {

enum class TimeUnit { Seconds, Milliseconds };

// A lost time steps 1/30 s when no two frames had times: the rate ffgl_host plays at when
// it has no clip times, so the effect moves as it does there.
constexpr int kNominalFrameRate = 30;

class HostTimeReader {
public:
    explicit HostTimeReader(TimeUnit unit) : unit_(unit) {}

    // The host time of this frame in seconds.
    double next(double argument);
    // Whether the host passed no usable time for the frame `next` read last.
    bool timeLost() const { return lost_; }
    TimeUnit unit() const { return unit_; }

private:
    TimeUnit unit_;
    std::optional<double> last_;      // the previous frame's time
    std::optional<double> interval_;  // the last interval between two good times
    bool lost_ = false;
};

// The one line a module says when the host lost the frame times, with what to do about
// it; `filterName` is the module's file name ("zir_evarodive").
std::string lostTimeMessage(TimeUnit unit, const std::string& filterName);

// An effect's times counted from its first frame, so that its look does not depend on
// where the clip's times start: the plug-in takes a time before zero for none, and its
// shader clocks are floats, which lose the frame steps of times far out. A frame earlier
// than the first (the host sought back before it) starts the count there again.
class TimeFromStart {
public:
    double next(double seconds);

private:
    std::optional<double> start_;
};

}  // namespace fxbridge
