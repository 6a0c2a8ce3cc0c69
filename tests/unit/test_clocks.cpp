// The framework clocks over sequences of host times and bar phases.
#include "framework/clocks.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FrameInterval, FollowsHostTimeWithinLimits) {
    const struct {
        const char* name;
        std::vector<double> hostTimes;
        float lastDt;
    } cases[] = {
        {"first frame", {5.0}, 1.0f / 60.0f},
        {"30 fps", {0.0, 1.0 / 30.0, 2.0 / 30.0}, 1.0f / 30.0f},
        {"500 fps limited to 1/240", {1.0, 1.002}, 1.0f / 240.0f},
        {"0.2 s limited to 1/15", {1.0, 1.2}, 1.0f / 15.0f},
        {"backwards", {2.0, 1.0}, 1.0f / 60.0f},
        {"paused", {2.0, 2.0, 2.0}, 1.0f / 60.0f},
        {"negative times count as none", {-1.0, -0.9}, 1.0f / 60.0f},
    };
    for (const auto& c : cases) {
        fx::FrameInterval interval;
        for (double t : c.hostTimes) interval.update(t);
        EXPECT_NEAR(interval.dt(), c.lastDt, 1e-6f) << c.name;
    }
}

TEST(FrameInterval, ForgettingGivesOneDefaultInterval) {
    fx::FrameInterval interval;
    interval.update(1.0);
    interval.update(1.0 + 1.0 / 30.0);
    // Drops the remembered time, so the next update counts as a first one and gives 1/60 although
    // 1/30 has passed. The update after that measures normally again.
    interval.forget();
    interval.update(1.0 + 2.0 / 30.0);
    EXPECT_NEAR(interval.dt(), 1.0f / 60.0f, 1e-7f);
    interval.update(1.0 + 3.0 / 30.0);
    EXPECT_NEAR(interval.dt(), 1.0f / 30.0f, 1e-6f);
}

// The clock is the number of counted bars plus the phase. A large drop counts as a new bar, as
// from 0.95 to 0.02 or from 0.9 to 0.2. The drop from 0.3 to 0.1 does not, so there the clock
// itself steps back.
TEST(BarCounter, CountsBarsFromThePhase) {
    const struct {
        const char* name;
        std::vector<float> phases;
        std::vector<float> beatClocks;
    } cases[] = {
        {"wrap counts a bar", {0.9f, 0.95f, 0.02f}, {0.9f, 0.95f, 1.02f}},
        {"small step back is only the fraction", {0.3f, 0.1f}, {0.3f, 0.1f}},
        {"two bars", {0.8f, 0.1f, 0.9f, 0.2f}, {0.8f, 1.1f, 1.9f, 2.2f}},
    };
    for (const auto& c : cases) {
        fx::BarCounter counter;
        EXPECT_EQ(counter.beatClock(), 0.0f);
        for (size_t i = 0; i < c.phases.size(); ++i) {
            counter.update(c.phases[i]);
            EXPECT_NEAR(counter.beatClock(), c.beatClocks[i], 1e-6f) << c.name << " step " << i;
        }
    }
}

// Going back in time, a gap of more than a second or recreated targets ask for a reset, and the
// step is then 1/60. A paused host gives 1/240 here, unlike FrameInterval, which falls back to
// 1/60.
TEST(StateInterval, ResetsAndLimits) {
    const struct {
        const char* name;
        double previous;
        double now;
        bool recreated;
        bool reset;
        float stateDt;
    } cases[] = {
        {"30 fps", 1.0, 1.0 + 1.0 / 30.0, false, false, 1.0f / 30.0f},
        {"paused gives the lower limit", 1.0, 1.0, false, false, 1.0f / 240.0f},
        {"backwards resets", 2.0, 1.0, false, true, 1.0f / 60.0f},
        {"more than a second resets", 1.0, 2.5, false, true, 1.0f / 60.0f},
        {"half a second is limited", 1.0, 1.5, false, false, 1.0f / 15.0f},
        {"recreated targets reset", 1.0, 1.01, true, true, 1.0f / 60.0f},
    };
    for (const auto& c : cases) {
        fx::StateInterval state;
        // This call also stores the previous time that the next one measures from.
        EXPECT_TRUE(state.update(c.previous, false)) << "the first frame always resets";
        EXPECT_EQ(state.update(c.now, c.recreated), c.reset) << c.name;
        EXPECT_NEAR(state.stateDt(), c.stateDt, 1e-6f) << c.name;
    }
}

TEST(ParticleTime, AdvancesOnlyWhenAskedAndWraps) {
    fx::ParticleTime particles;
    particles.advance(0.5f);
    particles.advance(0.25f);
    EXPECT_EQ(particles.frames(), 2u);
    EXPECT_FLOAT_EQ(particles.ptime(), 0.75f);
    // These steps add 8192 * 0.5 = 4096, and the time must come back to 0.75, so 4096 has to be a
    // whole number of wrap periods.
    for (int i = 0; i < 8192; ++i) particles.advance(0.5f);
    EXPECT_NEAR(particles.ptime(), 0.75f, 1e-3f);
}
