#include "frei0r/host_time.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace fxbridge {
namespace {

// Beyond this many seconds either way a time is taken for garbage (a year is 3.2e7 s).
constexpr double kLargestTime = 1e10;
constexpr double kFallbackInterval = 1.0 / 30;
// Frame durations a lost timestamp's time base may stand for.
constexpr double kShortestFrame = 1.0 / 1000, kLongestFrame = 1.0;

// The time base behind FFmpeg's AV_NOPTS_VALUE * time_base * 1000, if that is what it is.
std::optional<double> timeBaseOfLostTimestamp(double milliseconds) {
    const double noTimestamp = static_cast<double>(std::numeric_limits<std::int64_t>::min());
    const double timeBase = milliseconds / (noTimestamp * 1000.0);
    if (!(timeBase >= kShortestFrame && timeBase <= kLongestFrame)) return std::nullopt;
    return timeBase;
}

}  // namespace

double HostTimeReader::next(double argument) {
    const double seconds = unit_ == TimeUnit::Milliseconds ? argument / 1000.0 : argument;
    double time;
    if (std::isfinite(seconds) && std::fabs(seconds) <= kLargestTime) {
        if (last_ && lastWasGood_ && seconds > *last_) interval_ = seconds - *last_;
        time = seconds;
        lastWasGood_ = true;
    } else {
        std::optional<double> step = unit_ == TimeUnit::Milliseconds ? timeBaseOfLostTimestamp(argument) : std::nullopt;
        if (!step) step = interval_.value_or(kFallbackInterval);
        time = last_ ? *last_ + *step : 0.0;
        lastWasGood_ = false;
    }
    last_ = time;
    return time;
}

}  // namespace fxbridge
