// The point-size limit: the driver's value, lowered by a positive FX_POINT_SIZE_LIMIT, and
// the choice of squares where the largest record's point is above it.
#include "framework/point_size_limit.h"

#include <gtest/gtest.h>

namespace {

TEST(PointSizeLimit, APositiveCapLowersTheDriversLimitAndNothingElseDoes) {
    const struct {
        const char* cap;
        float want;
    } cases[] = {
        {nullptr, 255.0f}, {"8", 8.0f},  {"63.5", 63.5f}, {"1000", 255.0f}, {"0", 255.0f},
        {"-4", 255.0f},    {"", 255.0f}, {"8px", 255.0f}, {"nan", 255.0f},  {"inf", 255.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(fx::pointSizeLimitFor(255.0f, c.cap), c.want) << (c.cap ? c.cap : "unset");
}

TEST(PointSizeLimit, SquaresWhereTheLargestPointIsAboveTheLimit) {
    // Margin 17: points up to 35 pixels.
    const struct {
        float limit;
        bool squares;
    } cases[] = {{255.0f, false}, {64.0f, false}, {35.0f, false}, {34.9f, true}, {1.0f, true}};
    for (const auto& c : cases) EXPECT_EQ(fx::scatterNeedsQuads(c.limit, 17), c.squares) << c.limit;
}

}  // namespace
