// Sizes of the render targets for given viewports, inputs and configurations.
#include "framework/size_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using fx::Size;

TEST(SizeRules, FieldGridFollowsTheHostViewport) {
    const struct {
        int w, h, fieldHeight;
    } cases[] = {
        {1920, 1080, 270}, {1080, 1920, 853}, {4000, 100, 16}, {0, 0, 480}, {640, 360, 270}, {1, 1, 480},
        {480, 854, 854}, {1079, 1920, 854},
        // Narrower: the grid stops at kMaxFieldHeight.
        {1080, 2160, 854}, {16, 4096, 854}, {0, 10, 854}, {1, 16384, 854}, {64, 0x7FFFFFFF, 854},
    };
    for (const auto& c : cases) EXPECT_EQ(fx::fieldHeightFor(c.w, c.h), c.fieldHeight) << c.w << "x" << c.h;
}

TEST(SizeRules, RenderScale) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        bool hasParam;
        float value;
        int w, h;
        float scale;
    } cases[] = {
        {"auto 4K", true, 0, 3840, 2160, 1.0f},
        {"auto DCI 4K (s about 0.968)", true, 0, 4096, 2160, 1.0f},
        {"auto 5K", true, 0, 5120, 2880, 0.75f},
        {"auto 8K", true, 0, 7680, 4320, 0.5f},
        {"auto 1x1", true, 0, 1, 1, 1.0f},
        {"auto 0x0", true, 0, 0, 0, 1.0f},
        {"missing parameter is auto", false, 3, 7680, 4320, 0.5f},
        {"Full", true, 1, 7680, 4320, 1.0f},
        {"75%", true, 2, 1920, 1080, 0.75f},
        {"50%", true, 3, 1920, 1080, 0.5f},
        {"rounded index", true, 2.6f, 1920, 1080, 0.5f},
        {"unknown index is auto", true, 7, 1920, 1080, 1.0f},
        {"NaN is auto", true, nan, 1920, 1080, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(fx::renderScaleFor(c.hasParam, c.value, c.w, c.h), c.scale, 1e-6f) << c.name;
}

TEST(SizeRules, ScaledSizeHasAMinimumOf16) {
    EXPECT_EQ(fx::scaledSizeFor(1920, 1080, 0.5f), (Size{960, 540}));
    EXPECT_EQ(fx::scaledSizeFor(1, 1, 1.0f), (Size{16, 16}));
    EXPECT_EQ(fx::scaledSizeFor(0, 0, 1.0f), (Size{16, 16}));
    EXPECT_EQ(fx::scaledSizeFor(7680, 4320, 0.5f), (Size{3840, 2160}));
    EXPECT_EQ(fx::scaledSizeFor(5, 3, 2.5f), (Size{16, 16}));
}

TEST(SizeRules, StabSizeIsTheInputCappedWhenReduced) {
    const Size half = fx::scaledSizeFor(1920, 1080, 0.5f);
    EXPECT_EQ(fx::stabSizeFor(1920, 1080, 0.5f, half), (Size{960, 540}));
    EXPECT_EQ(fx::stabSizeFor(2048, 1024, 1.0f, Size{1920, 1080}), (Size{2048, 1024}));
    EXPECT_EQ(fx::stabSizeFor(0, 0, 1.0f, Size{16, 16}), (Size{1, 1}));
    EXPECT_EQ(fx::stabSizeFor(640, 360, 0.5f, half), (Size{640, 360}));
}

TEST(SizeRules, EchoAndStateSizesKeepToTheBudget) {
    const struct {
        int w, h;
        float scale;
        Size size;
    } cases[] = {
        {3840, 2160, 0.5f, {1920, 1080}},
        {7680, 4320, 0.5f, {1920, 1080}},
        {1920, 1080, 1.0f, {1920, 1080}},
        {3840, 2160, 1.0f, {1920, 1080}},
        {10, 10, 0.5f, {8, 8}},
        {2000, 2000, 1.0f, {1440, 1440}},  // f = 1/sqrt(4e6/2073600) = 0.72
    };
    for (const auto& c : cases) EXPECT_EQ(fx::budgetedSizeFor(c.w, c.h, c.scale), c.size) << c.w << "x" << c.h;
}

TEST(SizeRules, PreSize) {
    const struct {
        int w, h;
        Size size;
    } cases[] = {
        {1280, 720, {1280, 720}},
        {1920, 1080, {1280, 720}},
        {1080, 1920, {540, 960}},
        {3840, 2160, {1357, 763}},
        {320, 180, {320, 180}},
    };
    for (const auto& c : cases) {
        fx::PreSizeInputs in;
        in.scaled = fx::scaledSizeFor(c.w, c.h, 1.0f);
        in.viewportHeight = c.h;
        EXPECT_EQ(fx::preSizeFor(in), c.size) << c.w << "x" << c.h;
        in.fixedTable = {1920, 384};
        EXPECT_EQ(fx::preSizeFor(in), (Size{1920, 384})) << "a fixed table overrides " << c.w << "x" << c.h;
    }
}

TEST(SizeRules, ConversionsSurviveNonFiniteValues) {
    EXPECT_EQ(fx::roundToInt(std::nan("")), 0);
    EXPECT_EQ(fx::roundToInt(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(fx::roundToInt(-1e300), -std::numeric_limits<int>::max());
    EXPECT_EQ(fx::roundToInt(2.5), 3);
    EXPECT_EQ(fx::roundToInt(-2.5), -3);
    EXPECT_EQ(fx::truncToInt(-2.7), -2);
    EXPECT_EQ(fx::truncToInt(std::nan("")), 0);
}
