// The contact sheet of the main job: which frames, and where their thumbnails land.
#include "fxhost/contact_sheet.h"

#include <gtest/gtest.h>

namespace {

fxhost::Image solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    fxhost::Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        }
    return image;
}

}  // namespace

TEST(ContactSheet, PicksEvenlySpacedFramesIncludingFirstAndLast) {
    const struct {
        int count, picks;
        std::vector<int> indices;
    } cases[] = {
        {30, 4, {0, 10, 19, 29}},
        {12, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {3, 12, {0, 1, 2}},
        {1, 12, {0}},
        {0, 12, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(fxhost::evenlySpacedFrames(c.count, c.picks), c.indices) << c.count;
}

TEST(ContactSheet, LaysThumbnailsOutInRowsOverBlack) {
    // Two rows of two: red, green, half-transparent blue, and a lone fourth.
    const std::vector<fxhost::Image> frames = {
        solid(40, 20, 255, 0, 0, 255), solid(40, 20, 0, 255, 0, 255),
        solid(40, 20, 0, 0, 255, 128), solid(40, 20, 255, 255, 255, 0)};
    const fxhost::Image sheet = fxhost::makeContactSheet(frames, 2, 10);
    // Gap 4, thumbnails 10 x 5: 4 + 2 * 14 by 4 + 2 * 9.
    ASSERT_EQ(sheet.width, 32);
    ASSERT_EQ(sheet.height, 22);
    const struct {
        int x, y;
        std::uint8_t r, g, b;
    } probes[] = {
        {1, 1, 0, 0, 0},          // gap
        {4, 4, 255, 0, 0},        // first thumbnail
        {13, 8, 255, 0, 0},
        {18, 4, 0, 255, 0},       // second, same row
        {4, 13, 0, 0, 128},       // third: blue at half alpha over black
        {18, 13, 0, 0, 0},        // fourth: fully transparent
    };
    for (const auto& p : probes) {
        const std::uint8_t* px = sheet.pixel(p.x, p.y);
        EXPECT_EQ(px[0], p.r) << p.x << "," << p.y;
        EXPECT_EQ(px[1], p.g) << p.x << "," << p.y;
        EXPECT_EQ(px[2], p.b) << p.x << "," << p.y;
        EXPECT_EQ(px[3], 255);
    }
}
