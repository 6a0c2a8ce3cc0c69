// The time argument of f0r_update as host seconds: the units of each host program, and
// FFmpeg's lost timestamps, which step by a frame interval, never by the time base; times
// before zero and far out are the clip's own, and an effect counts them from its start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "frei0r/caller_host.h"
#include "frei0r/host_time.h"

namespace {

using fxbridge::HostTimeReader;
using fxbridge::TimeUnit;

// What FFmpeg passes for a frame whose timestamp its re-padding copy lost.
double lostTimestamp(double timeBase) {
    return static_cast<double>(std::numeric_limits<std::int64_t>::min()) * timeBase * 1000.0;
}

constexpr double kNominal = 1.0 / 30;

TEST(Frei0rHostTime, ArgumentsBecomeHostSeconds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        TimeUnit unit;
        std::vector<double> arguments;
        std::vector<double> seconds;
        std::vector<bool> lost;
    } cases[] = {
        {"seconds (GStreamer, MLT)", TimeUnit::Seconds, {0, 0.04, 0.08}, {0, 0.04, 0.08}, {false, false, false}},
        {"milliseconds (FFmpeg)", TimeUnit::Milliseconds, {1000, 1040, 1080}, {1, 1.04, 1.08}, {false, false, false}},
        // Lost from the first frame: the time base (.mkv and .webm 1/1000, an .avi's 1/50 at
        // 25 fps, .mp4's 1/12800, raw video's 1/rate) says nothing of the frame interval.
        {"lost from the first frame, time base 1/1000", TimeUnit::Milliseconds,
         {lostTimestamp(1.0 / 1000), lostTimestamp(1.0 / 1000), lostTimestamp(1.0 / 1000)},
         {0, kNominal, 2 * kNominal}, {true, true, true}},
        {"lost from the first frame, time base 1/50", TimeUnit::Milliseconds,
         {lostTimestamp(1.0 / 50), lostTimestamp(1.0 / 50), lostTimestamp(1.0 / 50)},
         {0, kNominal, 2 * kNominal}, {true, true, true}},
        {"lost from the first frame, time base 1/12800", TimeUnit::Milliseconds,
         {lostTimestamp(1.0 / 12800), lostTimestamp(1.0 / 12800)}, {0, kNominal}, {true, true}},
        {"lost from the first frame, time base 1/25", TimeUnit::Milliseconds,
         {lostTimestamp(1.0 / 25), lostTimestamp(1.0 / 25), lostTimestamp(1.0 / 25)},
         {0, kNominal, 2 * kNominal}, {true, true, true}},
        // Lost after good frames: the last interval between two good times.
        {"lost after good frames, time base 1/1000", TimeUnit::Milliseconds,
         {0, 40, lostTimestamp(1.0 / 1000), lostTimestamp(1.0 / 1000)}, {0, 0.04, 0.08, 0.12},
         {false, false, true, true}},
        {"lost after good frames, time base 1/50", TimeUnit::Milliseconds,
         {1000, 1040, lostTimestamp(1.0 / 50)}, {1, 1.04, 1.08}, {false, false, true}},
        {"lost between good frames", TimeUnit::Milliseconds,
         {0, 40, lostTimestamp(1.0 / 90000), 120, 160}, {0, 0.04, 0.08, 0.12, 0.16}, {false, false, true, false, false}},
        // A good time right after a lost one starts no interval: the lost one was made up.
        {"the interval after a lost time is not learnt", TimeUnit::Milliseconds,
         {0, 40, lostTimestamp(1.0 / 25), 500, lostTimestamp(1.0 / 25)}, {0, 0.04, 0.08, 0.5, 0.54},
         {false, false, true, false, true}},
        {"one good frame, then lost ones", TimeUnit::Milliseconds, {2000, lostTimestamp(1.0 / 1000)},
         {2, 2 + kNominal}, {false, true}},
        {"not a number, never a good time", TimeUnit::Seconds, {nan, nan}, {0, kNominal}, {true, true}},
        {"infinite after a good time", TimeUnit::Seconds, {5, 5.5, INFINITY}, {5, 5.5, 6}, {false, false, true}},
        // A clip moved before zero or far out (FFmpeg's setpts) keeps its own times.
        {"before zero (setpts=PTS-10/TB)", TimeUnit::Milliseconds, {-10000, -9968.75, -9937.5},
         {-10, -9.96875, -9.9375}, {false, false, false}},
        {"far out (setpts=PTS+1e10/TB)", TimeUnit::Milliseconds, {1e13, 1e13 + 31.25}, {1e10, 1e10 + 0.03125},
         {false, false}},
        {"farther out", TimeUnit::Milliseconds, {1e15, 1e15 + 31.25}, {1e12, 1e12 + 0.03125}, {false, false}},
        {"far out in seconds", TimeUnit::Seconds, {-3e9, 1.8e10}, {-3e9, 1.8e10}, {false, false}},
        // The least negative lost time FFmpeg can pass: a time base of 1/2147483647.
        {"lost with the finest time base", TimeUnit::Milliseconds, {0, 40, lostTimestamp(1.0 / 2147483647)},
         {0, 0.04, 0.08}, {false, false, true}},
        // GStreamer's buffer without a timestamp: 2^64 - 1 ns.
        {"GStreamer's no time", TimeUnit::Seconds, {0, 0.04, 18446744073709551615.0 / 1e9}, {0, 0.04, 0.08},
         {false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostTimeReader reader(c.unit);
        EXPECT_FALSE(reader.timeLost()) << "before any frame";
        for (std::size_t i = 0; i < c.arguments.size(); ++i) {
            EXPECT_NEAR(reader.next(c.arguments[i]), c.seconds[i], 1e-12) << "frame " << i;
            EXPECT_EQ(reader.timeLost(), c.lost[i]) << "frame " << i;
        }
    }
}

// The line the module says once: FFmpeg's names the filter in the recipe that keeps the
// times; no recipe for the other hosts.
TEST(Frei0rHostTime, TheLostTimeMessageSaysWhatToDo) {
    const std::string ffmpeg = fxbridge::lostTimeMessage(TimeUnit::Milliseconds, "zir_evarodive");
    EXPECT_NE(ffmpeg.find("FFmpeg lost the frame times"), std::string::npos) << ffmpeg;
    EXPECT_NE(ffmpeg.find("1/30 s"), std::string::npos) << ffmpeg;
    EXPECT_NE(ffmpeg.find("\"pad=ceil(iw/64)*64:ih:color=black@0,frei0r=zir_evarodive,crop=WIDTH:HEIGHT:0:0\""),
              std::string::npos)
        << ffmpeg;
    EXPECT_EQ(ffmpeg.find('\n'), std::string::npos) << "one line";
    const std::string other = fxbridge::lostTimeMessage(TimeUnit::Seconds, "zir_evarodive");
    EXPECT_EQ(other.find("FFmpeg"), std::string::npos) << other;
}

// Only MLT splits one filter over render threads and passes the clip's positions; FFmpeg
// alone passes milliseconds.
TEST(Frei0rHostTime, TheCallingLibraryTellsTheHost) {
    const struct {
        const char* path;
        TimeUnit unit;
        bool splitsFilters, clipPositions;
    } cases[] = {
        {"/usr/lib/x86_64-linux-gnu/libavfilter.so.8", TimeUnit::Milliseconds, false, false},
        {"/usr/lib/x86_64-linux-gnu/gstreamer-1.0/libgstfrei0r.so", TimeUnit::Seconds, false, false},
        {"/usr/lib/x86_64-linux-gnu/mlt-7/libmltfrei0r.so", TimeUnit::Seconds, true, true},
        {"/opt/libavfilter-lookalike/bin/melt", TimeUnit::Seconds, false, false},
        {"/usr/bin/gst-launch-1.0", TimeUnit::Seconds, false, false},
        {"", TimeUnit::Seconds, false, false},
    };
    for (const auto& c : cases) {
        const fxbridge::CallerHost host = fxbridge::callerHostOfLibrary(c.path);
        EXPECT_EQ(host.timeUnit, c.unit) << c.path;
        EXPECT_EQ(host.splitsFilters, c.splitsFilters) << c.path;
        EXPECT_EQ(host.clipPositions, c.clipPositions) << c.path;
    }
    // An address no library holds: nothing known, nothing shared.
    EXPECT_FALSE(fxbridge::callerHostAt(nullptr).splitsFilters);
}

// What the plug-in is given: the same times wherever the clip's times start, never before
// zero, and the count starts again at a frame before the first.
TEST(Frei0rHostTime, AnEffectCountsTimesFromItsStart) {
    const struct {
        const char* name;
        std::vector<double> seconds, counted;
    } cases[] = {
        {"from zero", {0, 1 / 30.0, 2 / 30.0}, {0, 1 / 30.0, 2 / 30.0}},
        {"from an in point", {0.4, 0.44, 0.48}, {0, 0.04, 0.08}},
        {"before zero", {-10, -10 + 1 / 30.0, -10 + 2 / 30.0}, {0, 1 / 30.0, 2 / 30.0}},
        {"far out, exact steps", {1e10, 1e10 + 0.03125, 1e10 + 0.0625}, {0, 0.03125, 0.0625}},
        {"a repeated time", {2, 2.04, 2.04}, {0, 0.04, 0.04}},
        {"a seek forward", {1, 1.04, 30}, {0, 0.04, 29}},
        {"a seek back before the start", {5, 5.04, 2, 2.04, 5.04}, {0, 0.04, 0, 0.04, 3.04}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fxbridge::TimeFromStart clock;
        for (std::size_t i = 0; i < c.seconds.size(); ++i)
            EXPECT_NEAR(clock.next(c.seconds[i]), c.counted[i], 1e-9) << "frame " << i;
    }
}

}  // namespace
