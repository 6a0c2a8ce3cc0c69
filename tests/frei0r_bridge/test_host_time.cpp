// The time argument of f0r_update as host seconds: the units of each host program, and
// FFmpeg's lost timestamps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "frei0r/caller_time_unit.h"
#include "frei0r/host_time.h"

namespace {

using fxbridge::HostTimeReader;
using fxbridge::TimeUnit;

// What FFmpeg 5.1 passes for a frame whose timestamp its re-stride copy lost.
double lostTimestamp(double timeBase) {
    return static_cast<double>(std::numeric_limits<std::int64_t>::min()) * timeBase * 1000.0;
}

TEST(Frei0rHostTime, ArgumentsBecomeHostSeconds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        TimeUnit unit;
        std::vector<double> arguments;
        std::vector<double> seconds;
    } cases[] = {
        {"seconds (GStreamer, MLT)", TimeUnit::Seconds, {0, 0.04, 0.08}, {0, 0.04, 0.08}},
        {"milliseconds (FFmpeg)", TimeUnit::Milliseconds, {1000, 1040, 1080}, {1, 1.04, 1.08}},
        {"lost timestamps at time base 1/25", TimeUnit::Milliseconds,
         {lostTimestamp(1.0 / 25), lostTimestamp(1.0 / 25), lostTimestamp(1.0 / 25)}, {0, 0.04, 0.08}},
        {"a lost timestamp after good ones keeps their step", TimeUnit::Milliseconds,
         {0, 40, lostTimestamp(1.0 / 90000), 120}, {0, 0.04, 0.08, 0.12}},
        {"not a number, never a good time", TimeUnit::Seconds, {nan, nan}, {0, 1.0 / 30}},
        {"infinite after a good time", TimeUnit::Seconds, {5, 5.5, INFINITY}, {5, 5.5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostTimeReader reader(c.unit);
        for (std::size_t i = 0; i < c.arguments.size(); ++i)
            EXPECT_NEAR(reader.next(c.arguments[i]), c.seconds[i], 1e-12) << "frame " << i;
    }
}

TEST(Frei0rHostTime, TheCallingLibraryTellsTheUnit) {
    const struct {
        const char* path;
        TimeUnit unit;
    } cases[] = {
        {"/usr/lib/x86_64-linux-gnu/libavfilter.so.8", TimeUnit::Milliseconds},
        {"/usr/lib/x86_64-linux-gnu/gstreamer-1.0/libgstfrei0r.so", TimeUnit::Seconds},
        {"/usr/lib/x86_64-linux-gnu/mlt-7/libmltfrei0r.so", TimeUnit::Seconds},
        {"/opt/libavfilter-lookalike/bin/melt", TimeUnit::Seconds},
        {"", TimeUnit::Seconds},
    };
    for (const auto& c : cases) EXPECT_EQ(fxbridge::timeUnitOfLibrary(c.path), c.unit) << c.path;
}

}  // namespace
