// Where a picture lands inside a frame of another shape: centred, its aspect kept, and no
// bar of a pixel from rounding alone.
#include <gtest/gtest.h>

#include "fxhost/media/fit.h"
#include "fxhost/media/image.h"

namespace {

TEST(FitInside, KeepsTheAspectCentredWithoutRoundingBars) {
    const struct {
        const char* name;
        double aspect;
        int frameW, frameH;
        fxhost::Placement expected;
    } cases[] = {
        {"4:3 in 16:9", 4.0 / 3, 1280, 720, {160, 0, 960, 720}},
        {"16:9 in 4:3", 16.0 / 9, 640, 480, {0, 60, 640, 360}},
        {"same aspect", 16.0 / 9, 640, 360, {0, 0, 640, 360}},
        {"16:9 in 854x480: a pixel off by rounding", 16.0 / 9, 854, 480, {0, 0, 854, 480}},
        {"2.39:1 in 16:9", 2.39, 1920, 1080, {0, 138, 1920, 803}},
        {"odd bar splits down", 1.0, 5, 2, {1, 0, 2, 2}},
        {"a sliver keeps a pixel", 1000.0, 10, 10, {0, 4, 10, 1}},
        {"no aspect: the whole frame", 0.0, 30, 20, {0, 0, 30, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fxhost::Placement p = fxhost::fitInside(c.aspect, c.frameW, c.frameH);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        EXPECT_EQ(p.width, c.expected.width);
        EXPECT_EQ(p.height, c.expected.height);
    }
}

TEST(FitInside, FittedImageLeavesTheBarsTransparent) {
    fxhost::Image square(2, 2);
    for (std::uint8_t& byte : square.rgba) byte = 200;
    const fxhost::Image wide = fxhost::fittedImage(square, 6, 2);
    ASSERT_EQ(wide.width, 6);
    for (int x = 0; x < 6; ++x) {
        const bool inside = x >= 2 && x < 4;
        EXPECT_EQ(wide.pixel(x, 0)[3], inside ? 200 : 0) << x;
        EXPECT_EQ(wide.pixel(x, 1)[0], inside ? 200 : 0) << x;
    }
}

}  // namespace
