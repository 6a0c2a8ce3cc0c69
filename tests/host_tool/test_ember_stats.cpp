// ember_stats: which pixels are embers, the share, mean position and colour it measures on
// red discs over a grey ground, worked out by hand, and its verdict on two renders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ember_statistics.h"
#include "fxhost/media/image.h"
#include "fxhost/media/png_io.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace {

using fxhost::Image;

constexpr int kWidth = 50, kHeight = 40;

// A disc of radius 3 around a pixel corner: the 32 pixels whose centres lie within 3 of it,
// 6 across, symmetric about the corner, so their mean centre is the corner itself.
struct Disc {
    int x, y;  // the corner at the centre
    std::uint8_t r, g, b, a;
};

// Embers: an opaque red and an orange disc, and a red one at half alpha (premultiplied
// 100, 15, 15). Not embers: the same red at alpha 96 (premultiplied 75: too dim), an opaque
// dark red and a pink glow (red only 30 above green).
const std::vector<Disc> kDiscs = {
    {10, 10, 230, 40, 20, 255}, {30, 20, 240, 140, 90, 255}, {40, 30, 200, 30, 30, 128},
    {10, 30, 200, 30, 30, 96},  {20, 33, 80, 10, 10, 255},   {42, 8, 200, 170, 160, 255},
};
constexpr int kEmberDiscs = 3, kDiscPixels = 32;

// The discs, moved right by `shift` pixels and their red raised by `redStep`, over an opaque
// light grey ground.
Image scene(const std::vector<Disc>& discs, int shift = 0, int redStep = 0) {
    Image image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = p[1] = p[2] = 200;
            p[3] = 255;
            for (const Disc& d : discs) {
                const double dx = x + 0.5 - (d.x + shift), dy = y + 0.5 - d.y;
                if (dx * dx + dy * dy > 9) continue;
                p[0] = static_cast<std::uint8_t>(d.r + redStep);
                p[1] = d.g;
                p[2] = d.b;
                p[3] = d.a;
            }
        }
    return image;
}

TEST(EmberPixel, NeedsRedAboveAFloorAndAheadOfGreenAndBlue) {
    struct Case {
        int r, g, b;
        bool ember;
    };
    const Case cases[] = {
        {96, 32, 32, true},     {95, 31, 31, false},  // the red floor, 96
        {96, 33, 32, false},    {96, 32, 33, false},  // a lead of 64 over green and over blue
        {255, 191, 191, true},  {255, 192, 0, false}, {255, 255, 255, false}, {0, 0, 0, false},
        {240, 140, 90, true},  // orange
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        EXPECT_EQ(fxtools::isEmberPixel(c.r, c.g, c.b), c.ember);
    }
}

TEST(EmberStatistics, RedDiscsOnAGreyGround) {
    const fxtools::FrameEmbers f = fxtools::frameEmbers(scene(kDiscs));
    EXPECT_EQ(f.pixels, kEmberDiscs * kDiscPixels);
    EXPECT_DOUBLE_EQ(f.share, 96.0 / (kWidth * kHeight));
    EXPECT_DOUBLE_EQ(f.x, (10 + 30 + 40) / 3.0 / kWidth);
    EXPECT_DOUBLE_EQ(f.y, (10 + 20 + 30) / 3.0 / kHeight);
    EXPECT_DOUBLE_EQ(f.red, (230 + 240 + 100) / 3.0 / 255);
    EXPECT_DOUBLE_EQ(f.green, (40 + 140 + 15) / 3.0 / 255);
    EXPECT_DOUBLE_EQ(f.blue, (20 + 90 + 15) / 3.0 / 255);

    const fxtools::FrameEmbers none = fxtools::frameEmbers(scene({}));
    EXPECT_EQ(none.pixels, 0);
    EXPECT_EQ(none.share, 0);
    EXPECT_EQ(none.x, 0);
}

TEST(EmberStatistics, MeansOverFramesAndTheFrameDifferingMost) {
    fxtools::FrameEmbers none, a, b, c;
    a.pixels = b.pixels = c.pixels = 10;
    a.share = 0.10, a.x = 0.5;
    b.share = 0.11, b.x = 0.9;  // a frame 10 % more: the worst share
    c.share = 0.10, c.x = 0.1;  // no embers in the first render: left out of the position
    const std::vector<fxtools::StatisticComparison> s = fxtools::compareEmbers({a, a, none}, {a, b, c});
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0].name, "share");
    EXPECT_EQ(s[0].frames, 3u);
    EXPECT_DOUBLE_EQ(s[0].before, 0.2 / 3);
    EXPECT_DOUBLE_EQ(s[0].after, 0.31 / 3);
    EXPECT_NEAR(s[0].difference, (0.31 - 0.2) / 0.2, 1e-12);  // relative to the first render's
    EXPECT_EQ(s[0].worstFrame, 2u);                             // from none: without bound
    EXPECT_EQ(s[1].name, "x");
    EXPECT_EQ(s[1].frames, 2u);
    EXPECT_NEAR(s[1].difference, 0.2, 1e-12);  // (0.5 + 0.9) / 2 - 0.5
    EXPECT_EQ(s[1].worstFrame, 1u);
    EXPECT_NEAR(s[1].worstDifference, 0.4, 1e-12);
}

TEST(EmberStatsProgram, PassesRendersWithin2PercentAndFailsOthers) {
    const fxtest::ScratchFolder scratch("fxhost_ember_stats");
    const std::string before = scratch / "before";
    std::filesystem::create_directories(before);
    for (const char* name : {"frame_0001.png", "frame_0002.png"}) fxhost::writePng(before + "/" + name, scene(kDiscs));

    std::vector<Disc> oneMore = kDiscs;
    oneMore.push_back({20, 20, 230, 40, 20, 255});
    struct Case {
        const char* name;
        Image second;  // the second frame of the other render
        int status;
        const char* verdict;
    };
    const Case cases[] = {
        {"the same", scene(kDiscs), 0, "0.00 % (share), limit 2 %: within"},
        // Only the second of the two frames differs: the means differ half as much.
        {"red 3 steps higher", scene(kDiscs, 0, 3), 0, "within"},  // 1.0 % in the frame
        {"moved 1 of 50 px", scene(kDiscs, 1), 0, "within"},       // 2 % in the frame
        {"moved 4 of 50 px", scene(kDiscs, 4), 1, "4.00 % (x), limit 2 %: BEYOND"},
        {"red 15 steps higher", scene(kDiscs, 0, 15), 1, "2.48 % (red), limit 2 %: BEYOND"},
        {"a fourth disc", scene(oneMore), 1, "(share), limit 2 %: BEYOND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string after = scratch / c.name;
        std::filesystem::create_directories(after);
        fxhost::writePng(after + "/frame_0001.png", scene(kDiscs));
        fxhost::writePng(after + "/frame_0002.png", c.second);
        const fxtest::ProgramRun run = fxtest::runProgram(FX_EMBER_STATS_PATH, {before, after});
        ASSERT_TRUE(run.exited) << run.output;
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.verdict), std::string::npos) << run.output;
    }

    struct Failure {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    const Failure failures[] = {
        {{before}, 2, "usage: ember_stats"},
        {{"--limit", "much", before, before}, 2, "usage: ember_stats"},
        {{before, scratch / "a fourth disc", "--tolerance"}, 2, "usage: ember_stats"},
        {{before, scratch.path().string()}, 1, "ember_stats: error: the folders hold different frame files (2 and 0)"},
    };
    for (const Failure& f : failures) {
        const fxtest::ProgramRun run = fxtest::runProgram(FX_EMBER_STATS_PATH, f.arguments);
        EXPECT_EQ(run.status, f.status) << run.output;
        EXPECT_NE(run.output.find(f.message), std::string::npos) << run.output;
    }
}

}  // namespace
