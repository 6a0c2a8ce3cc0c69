#include "frei0r/host_time.h"

#include <cmath>

namespace fxbridge {
namespace {

// FFmpeg's lost time, AV_NOPTS_VALUE (-2^63) times a time base whose denominator is an
// int, is below -2^32 s; a clip's own time never comes near half of that (-68 years).
constexpr double kFfmpegLostBelow = -2147483648.0;
// GStreamer's GST_CLOCK_TIME_NONE, 2^64 - 1 ns, as the seconds it passes (1.8446744073e10);
// a buffer's own time is less.
constexpr double kGstreamerNoTimeFrom = 1.8446744e10;

bool usable(TimeUnit unit, double seconds) {
    if (!std::isfinite(seconds)) return false;
    if (unit == TimeUnit::Milliseconds) return seconds > kFfmpegLostBelow;
    return seconds < kGstreamerNoTimeFrom;
}

}  // namespace

double HostTimeReader::next(double argument) {
    const double seconds = unit_ == TimeUnit::Milliseconds ? argument / 1000.0 : argument;
    const bool wasLost = lost_;
    lost_ = !usable(unit_, seconds);
    double time;
    if (!lost_) {
        if (last_ && !wasLost && seconds > *last_) interval_ = seconds - *last_;
        time = seconds;
    } else {
        time = last_ ? *last_ + interval_.value_or(1.0 / kNominalFrameRate) : 0.0;
    }
    last_ = time;
    return time;
}

std::string lostTimeMessage(TimeUnit unit, const std::string& filterName) {
    const std::string stepping = "the effect steps on by the last interval between two frames with times, else 1/" +
                                 std::to_string(kNominalFrameRate) + " s a frame";
    if (unit == TimeUnit::Seconds) return "the host program passed no frame time; " + stepping;
    // FFmpeg pads rows to a multiple of up to 64 pixels (64 on AVX-512): at such a width no
    // frame is re-padded and every time is kept.
    return "FFmpeg lost the frame times (its frei0r filter drops them when it re-pads a frame's rows, at widths that "
           "are not a multiple of 64); " +
           stepping + ". To keep them, pad before the filter and crop after: -vf \"pad=ceil(iw/64)*64:ih:color=black@0,frei0r=" +
           filterName + ",crop=WIDTH:HEIGHT:0:0\"";
}

double TimeFromStart::next(double seconds) {
    if (!start_ || seconds < *start_) start_ = seconds;
    return seconds - *start_;
}

}  // namespace fxbridge
