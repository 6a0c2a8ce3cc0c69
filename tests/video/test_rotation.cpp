// Clips with a display matrix (a phone's portrait clip, a front camera's mirror) are
// turned upright before the effect, as players show them: the frames come out at the
// upright size with every pixel where a player puts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

extern "C" {
#include <libavutil/display.h>
}

#include "fxhost/media/orientation.h"
#include "fxhost/media/png_io.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "video/clip_maker.h"

namespace {

namespace fs = std::filesystem;
using fxhost::Image;

const std::string kTestPlugin = (fs::path(FX_HOST_PATH).parent_path() / "fxhost_test_plugin.so").string();
constexpr int kW = 8, kH = 6;

// libavutil's matrix for a clockwise turn on screen, mirrored left to right after it when
// asked.
std::vector<std::int32_t> displayMatrix(double clockwiseDegrees, bool mirror) {
    std::vector<std::int32_t> matrix(9);
    av_display_rotation_set(matrix.data(), clockwiseDegrees);
    av_display_matrix_flip(matrix.data(), mirror, 0);
    return matrix;
}

// Every pixel its own colour, so a pixel out of place shows.
Image numbered(int w, int h) {
    Image picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = picture.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(10 + 30 * x);
            p[1] = static_cast<std::uint8_t>(10 + 40 * y);
            p[2] = static_cast<std::uint8_t>(5 * (x + y));
            p[3] = 255;
        }
    return picture;
}

// Where a player shows coded pixel (sx, sy) of a kW x kH clip: the upright picture's
// size and, for each upright pixel, the coded one, worked out by hand for each turn.
struct Upright {
    int width, height;
    std::function<std::pair<int, int>(int X, int Y)> coded;
};

struct TurnCase {
    const char* name;
    std::vector<std::int32_t> matrix;
    Upright upright;
};

std::vector<TurnCase> turnCases() {
    return {
        {"upright", {}, {kW, kH, [](int X, int Y) { return std::pair{X, Y}; }}},
        // A phone held upright: its top edge is the coded picture's left edge.
        {"90 clockwise", displayMatrix(90, false), {kH, kW, [](int X, int Y) { return std::pair{Y, kH - 1 - X}; }}},
        {"180", displayMatrix(180, false), {kW, kH, [](int X, int Y) { return std::pair{kW - 1 - X, kH - 1 - Y}; }}},
        {"270 clockwise", displayMatrix(270, false), {kH, kW, [](int X, int Y) { return std::pair{kW - 1 - Y, X}; }}},
        {"mirrored", displayMatrix(0, true), {kW, kH, [](int X, int Y) { return std::pair{kW - 1 - X, Y}; }}},
        // Turned and mirrored: rows become columns.
        {"90 clockwise and mirrored", displayMatrix(90, true), {kH, kW, [](int X, int Y) { return std::pair{Y, X}; }}},
    };
}

void expectUpright(const Image& frame, const Image& coded, const Upright& upright) {
    ASSERT_EQ(frame.width, upright.width);
    ASSERT_EQ(frame.height, upright.height);
    for (int Y = 0; Y < upright.height; ++Y)
        for (int X = 0; X < upright.width; ++X) {
            const auto [sx, sy] = upright.coded(X, Y);
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(frame.pixel(X, Y)[c], coded.pixel(sx, sy)[c]) << X << "," << Y << " channel " << c;
        }
}

fxtest::ProgramRun renderFrames(const std::string& clip, const std::string& out, const std::vector<std::string>& more = {}) {
    std::vector<std::string> arguments = {"--plugin", kTestPlugin, "--input", clip, "--out", out};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return fxtest::runProgram(FX_HOST_PATH, arguments);
}

TEST(Rotation, TheMatrixGivesTheTurnAndTheMirror) {
    const struct {
        const char* name;
        std::vector<std::int32_t> matrix;
        fxhost::Orientation expected;
    } cases[] = {
        {"upright", displayMatrix(0, false), {}},
        {"90 clockwise", displayMatrix(90, false), {true, true, false}},
        {"180", displayMatrix(180, false), {false, true, true}},
        {"270 clockwise", displayMatrix(270, false), {true, false, true}},
        {"mirrored", displayMatrix(0, true), {false, true, false}},
        {"upside down", [] { auto m = displayMatrix(0, false); av_display_matrix_flip(m.data(), 0, 1); return m; }(),
         {false, false, true}},
        {"90 clockwise and mirrored", displayMatrix(90, true), {true, false, false}},
        {"a slant is left alone", displayMatrix(30, false), {}},
        {"all zero", std::vector<std::int32_t>(9, 0), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fxhost::Orientation o = fxhost::orientationOf(c.matrix.data());
        EXPECT_EQ(o.transposed, c.expected.transposed);
        EXPECT_EQ(o.mirrorX, c.expected.mirrorX);
        EXPECT_EQ(o.mirrorY, c.expected.mirrorY);
    }
}

TEST(Rotation, ClipsComeOutUprightWithEveryPixelInPlace) {
    const fxtest::ScratchFolder folder("fxhost_rotation");
    const Image coded = numbered(kW, kH);
    int n = 0;
    for (const TurnCase& c : turnCases()) {
        SCOPED_TRACE(c.name);
        const std::string clip = folder / ("clip" + std::to_string(n) + ".mov"), out = folder / ("out" + std::to_string(n++));
        fxtest::makeClip(clip, {"mov", "png", AV_PIX_FMT_RGBA, {1, 25}, c.matrix}, {coded}, {0});
        const fxtest::ProgramRun run = renderFrames(clip, out);
        ASSERT_EQ(run.status, 0) << run.output;
        expectUpright(fxhost::readPng(out + "/frame_0001.png"), coded, c.upright);
    }
}

// What users do to a clip that plays sideways: FFmpeg's rotate tag, written into the
// file's matrix by the ffmpeg program. FFmpeg and players show rotate=90 a quarter turn
// counter-clockwise (ffprobe reads the matrix as a rotation of 90, counter-clockwise).
TEST(Rotation, TheRotateTagOfTheFfmpegProgramTurnsTheClip) {
    const fxtest::ScratchFolder folder("fxhost_rotation_tag");
    const Image coded = numbered(kW, kH);
    const std::string clip = folder / "clip.mov", tagged = folder / "tagged.mov", out = folder / "out";
    fxtest::makeClip(clip, {"mov", "png", AV_PIX_FMT_RGBA}, {coded}, {0});
    const fxtest::ProgramRun ffmpeg = fxtest::runProgram(
        "ffmpeg", {"-v", "error", "-y", "-i", clip, "-c", "copy", "-metadata:s:v", "rotate=90", tagged});
    ASSERT_EQ(ffmpeg.status, 0) << ffmpeg.output;
    const fxtest::ProgramRun run = renderFrames(tagged, out);
    ASSERT_EQ(run.status, 0) << run.output;
    const Image frame = fxhost::readPng(out + "/frame_0001.png");
    expectUpright(frame, coded, turnCases()[3].upright);  // 270 clockwise

    // The ffmpeg program's own upright picture of it, pixel for pixel.
    const std::string shown = folder / "shown.png";
    const fxtest::ProgramRun player = fxtest::runProgram(
        "ffmpeg", {"-v", "error", "-y", "-i", tagged, "-frames:v", "1", "-pix_fmt", "rgba", shown});
    ASSERT_EQ(player.status, 0) << player.output;
    const Image reference = fxhost::readPng(shown);
    ASSERT_EQ(frame.width, reference.width);
    ASSERT_EQ(frame.height, reference.height);
    EXPECT_EQ(frame.rgba, reference.rgba);
}

// --size fits the upright picture: a portrait clip fills a portrait frame, and sits
// between bars in a landscape one.
TEST(Rotation, ASizeFitsTheUprightPicture) {
    const fxtest::ScratchFolder folder("fxhost_rotation_size");
    const std::string clip = folder / "clip.mov";
    Image flat(kW, kH);
    for (std::size_t i = 0; i < flat.rgba.size(); i += 4) flat.rgba[i] = 200, flat.rgba[i + 3] = 255;
    fxtest::makeClip(clip, {"mov", "png", AV_PIX_FMT_RGBA, {1, 25}, displayMatrix(90, false)}, {flat}, {0});
    const struct {
        const char* size;
        int barWidth;  // transparent columns left and right
    } cases[] = {{"12x16", 0}, {"24x16", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string out = folder / c.size;
        const fxtest::ProgramRun run = renderFrames(clip, out, {"--size", c.size});
        ASSERT_EQ(run.status, 0) << run.output;
        const Image frame = fxhost::readPng(out + "/frame_0001.png");
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const bool bar = x < c.barWidth || x >= frame.width - c.barWidth;
                ASSERT_EQ(frame.pixel(x, y)[3], bar ? 0 : 255) << x << "," << y;
            }
    }
}

}  // namespace
