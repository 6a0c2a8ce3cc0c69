// The performance log's switch and windows without GL: where the log goes, how quickly the
// marker file turns it on and off, and what a window holds.
#include "diagnostics/perf_meter.h"
#include "diagnostics/perf_switch.h"
#include "unit/test_perf_fakes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using fx::diagnostics::PerfMeter;
using fx::diagnostics::PerfSwitch;

constexpr double kCpuSeconds = 1.0 / 256.0;  // 3.90625 ms per frame

// One frame of an instance at time t: begin, and the end 1/256 s later when measured.
void frame(PerfMeter& meter, fxtest::FakePerfWorld& world, double t) {
    world.clock = t;
    if (!meter.frameBegin(t)) return;
    world.clock = t + kCpuSeconds;
    meter.frameEnd(world.clock, 1920, 1080, 1.0f);
}

TEST(PerfSwitch, LogFolderFollowsTheEnvironmentAndTheMarkers) {
    const std::map<std::string, std::string> allFolders = {
        {"OneDrive", "C:\\OneDrive"}, {"USERPROFILE", "C:\\Users\\ana"}, {"PUBLIC", "C:\\Users\\Public"}};
    const struct {
        const char* name;
        std::string documents;
        std::map<std::string, std::string> environment;
        std::set<std::string> existing;
        const char* logPath;  // nullptr: logging stays off
    } cases[] = {
        {"FX_PERF alone: the first candidate", "C:\\Docs", {{"FX_PERF", ""}, {"PUBLIC", "C:\\Users\\Public"}}, {},
         "C:\\Docs\\VovAV\\perf.log"},
        {"FX_PERF alone, first candidate from the environment", "", {{"FX_PERF", "1"}, {"PUBLIC", "C:\\P"}}, {},
         "C:\\P\\Documents\\VovAV\\perf.log"},
        {"FX_PERF and no candidate: the working directory", "", {{"FX_PERF", "1"}}, {}, "perf.log"},
        {"marker only in PUBLIC: next to it", "C:\\Docs", allFolders,
         {"C:\\Users\\Public\\Documents\\VovAV\\perf_on"}, "C:\\Users\\Public\\Documents\\VovAV\\perf.log"},
        {"markers in two folders: the first in order", "C:\\Docs", allFolders,
         {"C:\\Users\\Public\\Documents\\VovAV\\perf_on", "C:\\Users\\ana\\Documents\\VovAV\\perf_on"},
         "C:\\Users\\ana\\Documents\\VovAV\\perf.log"},
        {"marker beats FX_PERF's default folder", "C:\\Docs", {{"FX_PERF", "1"}, {"PUBLIC", "C:\\P"}},
         {"C:\\P\\Documents\\VovAV\\perf_on"}, "C:\\P\\Documents\\VovAV\\perf.log"},
        {"marker folder without the marker", "C:\\Docs", allFolders, {"C:\\Docs\\VovAV\\"}, nullptr},
        {"nothing set", "C:\\Docs", allFolders, {}, nullptr},
    };
    for (const auto& c : cases) {
        fxtest::FakePerfWorld world;
        world.documents = c.documents;
        world.environment = c.environment;
        world.existing = c.existing;
        PerfSwitch perfSwitch(world.services());
        PerfMeter meter("Zod ZirEvarodive", perfSwitch);
        for (int k = 0; k <= 21; ++k) frame(meter, world, k * 0.25);
        if (!c.logPath) {
            EXPECT_FALSE(meter.enabled()) << c.name;
            EXPECT_TRUE(world.appended.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(world.appended.size(), 1u) << c.name;
        EXPECT_EQ(world.appended[0].first, c.logPath) << c.name;
    }
}

TEST(PerfSwitch, MarkerTurnsInstancesOnAndOffWithinSixSeconds) {
    const std::string marker = "C:\\Docs\\VovAV\\perf_on";
    const double step = 1.0 / 64.0;
    for (double created : {0.25, 1.0, 2.96875, 3.0, 5.5, 8.0}) {
        fxtest::FakePerfWorld world;
        world.documents = "C:\\Docs";
        PerfSwitch perfSwitch(world.services());
        // Two instances whose first frames are 1.5 s apart, so they look at different times.
        PerfMeter first("a", perfSwitch), second("b", perfSwitch);
        const double removed = created + 10.0;
        double onAt[2] = {-1, -1}, offAt[2] = {-1, -1};
        for (double t = 0.0; t < removed + 8.0; t += step) {
            if (t >= created && t < removed) world.existing.insert(marker);
            if (t >= removed) world.existing.clear();
            PerfMeter* meters[2] = {&first, &second};
            for (int i = 0; i < 2; ++i) {
                if (i == 1 && t < 1.5) continue;
                const bool was = meters[i]->enabled();
                frame(*meters[i], world, t);
                if (!was && meters[i]->enabled() && onAt[i] < 0) onAt[i] = t;
                if (was && !meters[i]->enabled() && offAt[i] < 0) offAt[i] = t;
            }
        }
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE("marker made at " + std::to_string(created) + ", instance " + std::to_string(i));
            EXPECT_GE(onAt[i], created);
            EXPECT_LE(onAt[i], created + 6.0);
            EXPECT_GE(offAt[i], removed);
            EXPECT_LE(offAt[i], removed + 6.0);
        }
    }
}

TEST(PerfSwitch, InstanceSwitchedOffDropsItsPartialWindow) {
    const std::string marker = "C:\\Docs\\VovAV\\perf_on";
    fxtest::FakePerfWorld world;
    world.documents = "C:\\Docs";
    world.existing.insert(marker);
    PerfSwitch perfSwitch(world.services());
    PerfMeter meter("Zod ZirEvarodive", perfSwitch);

    // On from the first frame; the marker goes at 0.5 s and the check at 3 s turns it off.
    for (int k = 0; k <= 12; ++k) {
        if (k == 2) world.existing.clear();
        frame(meter, world, k * 0.25);
    }
    EXPECT_FALSE(meter.enabled());
    // Back at 3.25 s; the check at 6 s turns it on with a fresh window, due at 11 s.
    world.existing.insert(marker);
    for (int k = 13; k <= 43; ++k) frame(meter, world, k * 0.25);
    EXPECT_TRUE(meter.enabled());
    EXPECT_TRUE(world.appended.empty()) << "the dropped window was written";
    frame(meter, world, 44 * 0.25);
    ASSERT_EQ(world.appended.size(), 1u);
    // 21 frames (6 s to 11 s) over 5.0039 s; nothing from before the switch-off.
    EXPECT_EQ(world.appended[0].second,
              "2024-03-05 09:07:01  Zod ZirEvarodive   1920x1080  scale 100%    4.2 fps  gpu  -1.00 ms (max   0.00)"
              "  cpu  3.91 ms (max  3.91)\n");
}

TEST(PerfSwitch, InstancesShareOneEvaluationEveryThreeSeconds) {
    fxtest::FakePerfWorld world;
    world.documents = "C:\\Docs";
    PerfSwitch perfSwitch(world.services());
    PerfMeter first("a", perfSwitch), second("b", perfSwitch), third("c", perfSwitch);
    for (double t = 0.0; t < 10.0; t += 1.0 / 64.0) {
        frame(first, world, t);
        frame(second, world, t + 0.5);
        frame(third, world, t + 1.25);
    }
    // Looks at 0, 3, 6 and 9 s, one folder each time, however many instances ask.
    EXPECT_EQ(world.existsCalls, 4);
    EXPECT_FALSE(first.enabled() || second.enabled() || third.enabled());
}

TEST(PerfSwitch, NextCheckFarAheadIsTakenAsStale) {
    fxtest::FakePerfWorld world;
    PerfSwitch perfSwitch(world.services());
    perfSwitch.evaluate(100.0);
    EXPECT_FALSE(perfSwitch.on());
    world.environment["FX_PERF"] = "1";
    perfSwitch.evaluate(102.5);  // not due before 103
    EXPECT_FALSE(perfSwitch.on());
    perfSwitch.evaluate(93.0);  // 103 is within 10 s of 93: still cached
    EXPECT_FALSE(perfSwitch.on());
    perfSwitch.evaluate(92.0);  // 11 s ahead: looked at again
    EXPECT_TRUE(perfSwitch.on());
    world.environment.clear();
    perfSwitch.evaluate(95.0);  // next check is now 95
    EXPECT_FALSE(perfSwitch.on());
}

TEST(PerfMeter, WritesAWindowEveryFiveSecondsAndKeepsTheLogFolder) {
    fxtest::FakePerfWorld world;
    world.documents = "C:\\Docs";
    world.environment["FX_PERF"] = "";
    PerfSwitch perfSwitch(world.services());
    PerfMeter meter("Zod ZirEvarodive", perfSwitch);
    std::vector<double> writes;
    for (int k = 0; k <= 60; ++k) {
        const size_t before = world.appended.size();
        frame(meter, world, k * 0.25);
        if (world.appended.size() > before) writes.push_back(k * 0.25);
    }
    // Due at 5 s, then 5 s after each write (a frame's end is 1/256 s after its start).
    EXPECT_EQ(writes, (std::vector<double>{5.0, 10.0, 15.0}));
    EXPECT_EQ(meter.logFolder(), "C:\\Docs\\VovAV\\");
}

}  // namespace
