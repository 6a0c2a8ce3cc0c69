// The contact sheet: which frames, where each input/output pair lands, and that the
// pictures show over a checkerboard.
#include "fxhost/media/contact_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fxhost/clip/contact_sheet_sink.h"
#include "fxhost/media/png_io.h"
#include "fxhost/media/whole_file.h"
#include "support/scratch_folder.h"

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

void expectRgb(const fxhost::Image& sheet, int x, int y, int r, int g, int b) {
    const std::uint8_t* px = sheet.pixel(x, y);
    EXPECT_EQ(px[0], r) << x << "," << y;
    EXPECT_EQ(px[1], g) << x << "," << y;
    EXPECT_EQ(px[2], b) << x << "," << y;
    EXPECT_EQ(px[3], 255) << x << "," << y;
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

TEST(ContactSheet, InputBesideOutputOverACheckerboard) {
    // Pair 0: opaque red in, premultiplied half-transparent blue out; pair 1: out fully
    // transparent; pair 2 alone on the second row: left half opaque white.
    fxhost::Image halfWhite = solid(40, 20, 0, 0, 0, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) std::fill_n(halfWhite.pixel(x, y), 4, 255);
    const std::vector<fxhost::SheetFrame> frames = {
        {solid(40, 20, 255, 0, 0, 255), solid(40, 20, 0, 0, 128, 128)},
        {solid(40, 20, 0, 255, 0, 255), solid(40, 20, 0, 0, 0, 0)},
        {halfWhite, halfWhite},
    };
    const fxhost::Image sheet = fxhost::makeContactSheet(frames, 2, 10);
    // Thumbnails 10 x 5; a pair is 10 + 4 + 10 wide, pairs 16 apart, 4 around.
    ASSERT_EQ(sheet.width, 4 + 24 + 16 + 24 + 4);
    ASSERT_EQ(sheet.height, 4 + 2 * (5 + 4));
    const struct {
        int x, y, r, g, b;
    } probes[] = {
        {1, 1, 0, 0, 0},          // gap
        {4, 4, 255, 0, 0},        // pair 0 input
        {18, 4, 51, 51, 179},     // pair 0 output: half blue over the dark square (102)
        {26, 4, 76, 76, 204},     // ... and over the light one (153)
        {44, 4, 0, 255, 0},       // pair 1 input
        {58, 4, 102, 102, 102},   // pair 1 output: only the checkerboard
        {66, 8, 153, 153, 153},
        {8, 13, 255, 255, 255},   // pair 2, second row: white half
        {9, 13, 102, 102, 102},   // transparent half
        {34, 13, 0, 0, 0},        // no pair 3
    };
    for (const auto& p : probes) expectRgb(sheet, p.x, p.y, p.r, p.g, p.b);
}

TEST(ContactSheet, SinkShowsTheLastFrameWhenTheClipEndsEarly) {
    const fxtest::ScratchFolder folder("fxhost_contact_sheet");
    const std::string path = folder / "sheet.png";
    {
        // 30 frames expected, picks 0 3 5 8 11 ...; the clip ends after frame 9.
        fxhost::ContactSheetSink sink(path, 30);
        for (int i = 0; i < 10; ++i) {
            const auto grey = static_cast<std::uint8_t>(20 * i);
            sink.add(solid(40, 20, grey, grey, grey, 255), solid(40, 20, 0, 0, 0, 0), i / 30.0);
        }
        sink.finish(false);
    }
    // A render that stopped early leaves the final name to an older sheet.
    EXPECT_FALSE(std::filesystem::exists(path));
    const fxhost::Image sheet = fxhost::readPng(fxhost::partialPathFor(path));
    const int pair = 2 * fxhost::ContactSheetSink::kThumbWidth + 4 + 16;
    ASSERT_EQ(sheet.width, 8 + 3 * pair - 16);
    ASSERT_EQ(sheet.height, 4 + 2 * (120 + 4));
    const struct {
        int column, row, grey;
    } pairs[] = {{0, 0, 0}, {1, 0, 60}, {2, 0, 100}, {0, 1, 160}, {1, 1, 180}};
    for (const auto& p : pairs) expectRgb(sheet, 4 + p.column * pair, 4 + p.row * 124, p.grey, p.grey, p.grey);
    expectRgb(sheet, 4 + 2 * pair, 4 + 124, 0, 0, 0);  // nothing after the last frame
}
