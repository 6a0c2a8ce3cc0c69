// What shows under transparent parts of an opaque output: black, a checkerboard, or the
// input picture.
#include "fxhost/media/background.h"

#include <gtest/gtest.h>

namespace {

fxhost::Image pixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    fxhost::Image image(1, 1);
    image.rgba = {r, g, b, a};
    return image;
}

TEST(Background, PremultipliedPictureOverEachBackground) {
    const fxhost::Image halfRed = pixel(100, 0, 0, 128);  // premultiplied
    const fxhost::Image input = pixel(10, 200, 40, 255);
    const struct {
        const char* name;
        fxhost::Background background;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {"black", fxhost::Background::Black, {100, 0, 0, 255}},
        {"checker", fxhost::Background::Checker, {151, 51, 51, 255}},  // + 102 * 127/255
        {"input", fxhost::Background::Input, {105, 100, 20, 255}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fxhost::backgroundNamed(c.name), c.background) << c.name;
        EXPECT_EQ(fxhost::flattened(halfRed, c.background, input).rgba, c.expected) << c.name;
    }
    EXPECT_EQ(fxhost::backgroundNamed("white"), std::nullopt);
    // An input of another size cannot show through: black instead.
    EXPECT_EQ(fxhost::flattened(halfRed, fxhost::Background::Input, fxhost::Image(2, 2)).rgba,
              (std::vector<std::uint8_t>{100, 0, 0, 255}));
}

TEST(Background, CheckerboardAlternatesBySquares) {
    EXPECT_EQ(fxhost::checkerShade(0, 0), 102);
    EXPECT_EQ(fxhost::checkerShade(7, 7), 102);
    EXPECT_EQ(fxhost::checkerShade(8, 0), 153);
    EXPECT_EQ(fxhost::checkerShade(8, 8), 102);
    EXPECT_EQ(fxhost::checkerShade(3, 4, 4), 153);
}

}  // namespace
