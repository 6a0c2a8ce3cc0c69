#include "frei0r/host_time.h"

#include <cmath>

namespace fxbridge {
namespace {

// Beyond this many seconds either way a time is taken for garbage (a year is 3.2e7 s).
constexpr double kLargestTime = 1e10;

}  // namespace

double HostTimeReader::next(double argument) {
    const double seconds = unit_ == TimeUnit::Milliseconds ? argument / 1000.0 : argument;
    const bool wasLost = lost_;
    lost_ = !(std::isfinite(seconds) && std::fabs(seconds) <= kLargestTime);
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

}  // namespace fxbridge
