// The frame clock behind `frame`, `time` and `deltaTime`.
#include "ffgl/frame_clock.h"

#include <gtest/gtest.h>

using ffglex::FrameClock;

// Times are in nanoseconds, and the host time of 0.0 plays no part in this mode. 3.5 s less the 1
// s at construction gives 2.5, and that first deltaTime is not held to the 0.25 limit of the other
// mode.
TEST(FrameClock, WallClockModeMeasuresFromConstruction) {
    FrameClock clock(1'000'000'000ull);
    clock.step(3'500'000'000ull, 0.0, false);
    EXPECT_EQ(clock.frame(), 1);
    EXPECT_FLOAT_EQ(clock.time(), 2.5f);
    EXPECT_FLOAT_EQ(clock.deltaTime(), 2.5f);  // the first frame: all the time since construction
    clock.step(3'600'000'000ull, 0.0, false);
    EXPECT_EQ(clock.frame(), 2);
    EXPECT_NEAR(clock.deltaTime(), 0.1f, 1e-6f);
}

TEST(FrameClock, DemoModeFollowsHostTime) {
    const struct {
        const char* name;
        double previousHost;
        double host;
        float time;
        float deltaTime;
    } cases[] = {
        {"wraps every 4096 s", 4096.0 + 4.0, 4096.0 + 4.5, 4.5f, 0.25f},
        {"small step", 10.0, 10.1, 10.1f, 0.1f},
        {"jump forward limited", 10.0, 20.0, 20.0f, 0.25f},
        {"backwards gives zero", 10.0, 9.0, 9.0f, 0.0f},
        {"paused gives zero", 10.0, 10.0, 10.0f, 0.0f},
    };
    for (const auto& c : cases) {
        FrameClock clock(0);
        // Gives the second step a host time to measure from. The wall time stays at 0 throughout,
        // so it cannot cause the differences.
        clock.step(0, c.previousHost, true);
        clock.step(0, c.host, true);
        EXPECT_NEAR(clock.time(), c.time, 1e-4f) << c.name;
        EXPECT_NEAR(clock.deltaTime(), c.deltaTime, 1e-4f) << c.name;
        EXPECT_EQ(clock.frame(), 2) << c.name;
    }
}
