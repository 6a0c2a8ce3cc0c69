// The CPU-side values of the analysis passes, against values worked out by hand.
#include "analysis/analysis_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace an = fx::analysis;

namespace {
constexpr float k60 = 1.0f / 60.0f;
constexpr float k30 = 1.0f / 30.0f;
}  // namespace

// At 60 fps a frame keeps 0.9 * edgeSmooth of the old value, and amin is the rest: 1 - 0.9 * 0.8 =
// 0.28. Other intervals raise the kept part to the power dt * 60, so 15 fps with full smoothing
// gives 0.9^4 = 0.6561 kept and 0.3439 for amin. With smoothing at 0 nothing is kept and amin is
// 1.
TEST(AnalysisValues, StabilisationAminFollowsEdgeSmoothAndFrameInterval) {
    const struct {
        const char* name;
        float edgeSmooth;
        float dt;
        float amin;
    } cases[] = {
        {"default at 60 fps", 0.8f, k60, 0.28f},
        {"default at 30 fps: 1 - 0.72^2", 0.8f, k30, 0.4816f},
        {"full smoothing at 60 fps", 1.0f, k60, 0.1f},
        {"full smoothing at 15 fps: 1 - 0.9^4", 1.0f, 1.0f / 15.0f, 0.3439f},
        {"off: the current frame only", 0.0f, k60, 1.0f},
        {"240 fps keeps the per-second fade: 1 - 0.72^0.25", 0.8f, 1.0f / 240.0f, 0.0788f},
    };
    for (const auto& c : cases) EXPECT_NEAR(an::stabilisationAmin(c.edgeSmooth, c.dt), c.amin, 1e-4f) << c.name;
}

TEST(AnalysisValues, StabilisationAminKeepsTheSameFadePerSecond) {
    // Two frames at 120 fps keep as much of the old value as one frame at 60 fps.
    const float keptAt120 = 1.0f - an::stabilisationAmin(0.8f, 1.0f / 120.0f);
    // One step at 60 fps keeps 0.72, and each step at 120 fps keeps its square root, about 0.8485.
    const float keptAt60 = 1.0f - an::stabilisationAmin(0.8f, k60);
    EXPECT_NEAR(keptAt120 * keptAt120, keptAt60, 1e-5f);
}

// Exact equality is deliberate at the limit: without the cut-off, 0.001 would give 0.9991 instead
// of 1. Just above it the usual formula applies again, 1 - 0.9 * 0.0011 = 0.99901.
TEST(AnalysisValues, MaskFieldAminIsACopyWhenEdgeSmoothIsOff) {
    EXPECT_NEAR(an::maskFieldAmin(0.8f, k60), 0.28f, 1e-5f);
    EXPECT_EQ(an::maskFieldAmin(0.001f, k60), 1.0f);  // the test is > 0.001
    EXPECT_EQ(an::maskFieldAmin(0.0f, k30), 1.0f);
    EXPECT_NEAR(an::maskFieldAmin(0.0011f, k60), 1.0f - 0.9f * 0.0011f, 1e-5f);
}

// The reveal alone is enough to make the pass run, whatever the scope and smoothing. Without it
// the pass needs both person scope and an Edge_Smooth above 0.001.
TEST(AnalysisValues, StabilisationRunsForEdgeSmoothingOrForTheReveal) {
    const struct {
        const char* name;
        bool personScope;
        float edgeSmooth;
        bool revealOn;
        bool runs;
    } cases[] = {
        {"person scope, smoothing on", true, 0.8f, false, true},
        {"person scope, smoothing at 0.001 is off", true, 0.001f, false, false},
        {"full frame, smoothing on", false, 0.8f, false, false},
        {"full frame, only for the reveal", false, 0.8f, true, true},
        {"smoothing off, only for the reveal", true, 0.0f, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(an::stabilisationRuns(c.personScope, c.edgeSmooth, c.revealOn), c.runs) << c.name;
}

// Scope is decided first: below 0.5 means full frame and gives mode 2, whatever the mask source
// says. Otherwise the mask source is rounded to 0 or 1, so 0.6 gives 1. A missing scope counts as
// person and a missing mask source as alpha.
TEST(AnalysisValues, MaskModeFromMaskSourceAndScope) {
    const struct {
        const char* name;
        std::optional<float> maskSource;
        std::optional<float> scope;
        int mode;
    } cases[] = {
        {"alpha, person", 0.0f, 1.0f, 0},
        {"luma key, person", 1.0f, 1.0f, 1},
        {"an option index is rounded", 0.6f, 1.0f, 1},
        {"full frame overrides luma key", 1.0f, 0.0f, 2},
        {"full frame overrides alpha", 0.0f, 0.49f, 2},
        {"scope at 0.5 is person", 1.0f, 0.5f, 1},
        {"no scope parameter: person", 1.0f, std::nullopt, 1},
        {"no mask source parameter: alpha", std::nullopt, 1.0f, 0},
        {"neither parameter", std::nullopt, std::nullopt, 0},
        {"full frame without mask source", std::nullopt, 0.0f, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(an::maskModeFor(c.maskSource, c.scope), c.mode) << c.name;
}

TEST(AnalysisValues, MotionDecayIsPerSixtiethAndClamped) {
    const struct {
        const char* name;
        float decay;
        float dt;
        float perFrame;
    } cases[] = {
        {"0.92 at 60 fps", 0.92f, k60, 0.92f},
        {"0.92 at 30 fps", 0.92f, k30, 0.8464f},
        {"zero keeps nothing", 0.0f, k60, 0.0f},
        {"negative counts as zero", -0.5f, k60, 0.0f},
        {"above 0.999 is clamped", 1.5f, k60, 0.999f},
        {"exactly 1 is clamped", 1.0f, k30, 0.998001f},
    };
    for (const auto& c : cases) EXPECT_NEAR(an::motionDecay(c.decay, c.dt), c.perFrame, 1e-4f) << c.name;
}

// A straight line that falls as sensitivity rises: 0.14 - 0.11 * 0.6 = 0.074.
TEST(AnalysisValues, RevealThresholdSpansSensitivity) {
    EXPECT_NEAR(an::revealThreshold(0.0f), 0.14f, 1e-6f);
    EXPECT_NEAR(an::revealThreshold(1.0f), 0.03f, 1e-6f);
    EXPECT_NEAR(an::revealThreshold(0.6f), 0.074f, 1e-6f);
}

// Three conditions must hold together: generic inertia, an inertia above 0, and more than
// 4,000,000 pixels. The comparison is strict, so 2000 x 2000 stays out while 3840 x 2160 =
// 8,294,400 is in.
TEST(AnalysisValues, InertiaLowpassRunsOnlyForLargeOutputsWithGenericInertia) {
    const struct {
        const char* name;
        bool generic;
        int w, h;
        float inertia;
        bool runs;
    } cases[] = {
        {"3840 x 2160", true, 3840, 2160, 1.0f, true},
        {"1920 x 1080 is done in the main pass", true, 1920, 1080, 1.0f, false},
        {"exactly 4,000,000 is not above", true, 2000, 2000, 1.0f, false},
        {"one pixel more", true, 4000001, 1, 1.0f, true},
        {"Inertia 0", true, 3840, 2160, 0.0f, false},
        {"effect reads the physics itself", false, 3840, 2160, 1.0f, false},
    };
    for (const auto& c : cases) EXPECT_EQ(an::inertiaLowpassRuns(c.generic, c.w, c.h, c.inertia), c.runs) << c.name;
}
