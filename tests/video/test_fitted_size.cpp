// --size with another aspect than the clip's: the picture is fitted inside, centred and
// unstretched, with transparent bars; the same aspect fills the frame.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "video/clip_maker.h"
#include "video/read_back.h"

namespace {

const std::string kTestPlugin =
    (std::filesystem::path(FX_HOST_PATH).parent_path() / "fxhost_test_plugin.so").string();

TEST(FittedSize, AnotherAspectGetsTransparentBarsAndNoStretch) {
    const fxtest::ScratchFolder folder("fxhost_fitted_size");
    const std::string clip = folder / "clip.mov";
    const fxhost::Image picture = fxtest::quadrants(32, 24, 0);  // 4:3, opaque but for the lower right
    fxtest::makeClip(clip, {"mov", "png", AV_PIX_FMT_RGBA}, {picture}, {0});
    const struct {
        const char* size;
        int width, height;
        int x, y, w, h;  // where the picture lands
    } cases[] = {
        {"64x24", 64, 24, 16, 0, 32, 24},  // wider: bars left and right
        {"32x48", 32, 48, 0, 12, 32, 24},  // taller: bars above and below
        {"16x12", 16, 12, 0, 0, 16, 12},   // the same aspect: no bars
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string out = folder / (std::string(c.size) + ".mov");
        const fxtest::ProgramRun r =
            fxtest::runProgram(FX_HOST_PATH, {"--plugin", kTestPlugin, "--input", clip, "--size", c.size, "--output", out});
        ASSERT_EQ(r.status, 0) << r.output;
        const std::vector<fxhost::Image> frames = fxtest::readStraight(out);
        ASSERT_EQ(frames.size(), 1u);
        const fxhost::Image& frame = frames[0];
        ASSERT_EQ(frame.width, c.width);
        ASSERT_EQ(frame.height, c.height);
        // Outside the picture: transparent.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (x < c.x || x >= c.x + c.w || y < c.y || y >= c.y + c.h) {
                    ASSERT_EQ(frame.pixel(x, y)[3], 0) << x << "," << y;
                }
        // Inside: the middle of each opaque quadrant keeps its colour (no stretch moves it).
        for (const auto& [qx, qy] : {std::pair{0, 0}, {1, 0}, {0, 1}}) {
            const int x = c.x + c.w / 4 + qx * c.w / 2, y = c.y + c.h / 4 + qy * c.h / 2;
            const std::uint8_t* in = picture.pixel(8 + 16 * qx, 6 + 12 * qy);
            EXPECT_EQ(frame.pixel(x, y)[3], 255) << x << "," << y;
            for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(frame.pixel(x, y)[ch], in[ch], 2) << x << "," << y;
        }
    }
}

}  // namespace
