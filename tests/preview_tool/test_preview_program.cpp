// ffgl_preview as a user meets it, on a virtual X display: its picture is the headless
// host's frame, presets come back as saved, and bad input ends with a clear error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fxhost/media/png_io.h"
#include "fxhost/plugin/preset.h"
#include "fxhost/clip/sample_clip.h"
#include "fxhost/media/video_reader.h"
#include "fxhost/media/video_writer.h"
#include "support/scratch_folder.h"
#include "preview/picture_view.h"
#include "preview_run.h"
#include "video/clip_maker.h"

namespace {

using fxhost::Image;

constexpr int kWidth = 320;
constexpr int kHeight = 180;

// A premultiplied colour over the preview's checkerboard, in 0..255.
int overChecker(int premultiplied, int alpha, int x, int y) {
    return premultiplied + (255 - alpha) * preview::checkerAt(x, y) / 255;
}

// The largest difference of one colour channel between a picture the preview shows (at
// the layout's x, y and size) and the picture expected there, given as premultiplied RGBA:
// each texel read at the centre of its square, over the checkerboard there.
int largestDifference(const Image& window, const preview::PictureLayout& layout, int x0, int y0,
                      const Image& premultiplied) {
    int most = 0;
    for (int y = 0; y < premultiplied.height; ++y)
        for (int x = 0; x < premultiplied.width; ++x) {
            const int sx = fxtest::shownAt(x, layout.width, premultiplied.width);
            const int sy = fxtest::shownAt(y, layout.height, premultiplied.height);
            for (int c = 0; c < 3; ++c) {
                const int expected =
                    overChecker(premultiplied.pixel(x, y)[c], premultiplied.pixel(x, y)[3], sx, sy);
                most = std::max(most, std::abs(window.pixel(x0 + sx, y0 + sy)[c] - expected));
            }
        }
    return most;
}

int opaquePixels(const Image& image) {
    int count = 0;
    for (size_t i = 3; i < image.rgba.size(); i += 4) count += image.rgba[i] > 0;
    return count;
}

// The line the preview ends with on an error.
std::string errorLine(const std::string& output) {
    const size_t start = output.find("ffgl_preview: error: ");
    if (start == std::string::npos) return "";
    return output.substr(start, output.find('\n', start) - start);
}

TEST(PreviewProgram, DrawsTheHeadlessHostsFrameAndTheInputBesideIt) {
    constexpr int kFrames = 5;
    // The shader clock follows the host's time rather than the wall clock: frames repeat.
    setenv("FX_DEMO_CLOCK", "1", 1);
    const fxtest::ScratchFolder scratch("fxpreview_match");
    const std::vector<std::string> look = {"--frames", std::to_string(kFrames), "--size", "320x180", "--param",
                                           "Glow=0.9", "--param", "Drift=1.2"};
    std::vector<std::string> hostArguments = {"--plugin", FX_PLUGIN_PATH, "--out", scratch / "host"};
    hostArguments.insert(hostArguments.end(), look.begin(), look.end());
    const fxtest::ProgramRun host = fxtest::runProgram(FX_HOST_PATH, hostArguments);
    ASSERT_EQ(host.status, 0) << host.output;

    std::vector<std::string> previewArguments = {"--show-input", "--screenshot", scratch / "window.png"};
    previewArguments.insert(previewArguments.end(), look.begin(), look.end());
    const fxtest::ProgramRun shown = fxtest::runPreview(previewArguments);
    ASSERT_EQ(shown.status, 0) << shown.output;

    const Image window = fxhost::readPng(scratch / "window.png");
    int expectedWidth = 0, expectedHeight = 0;
    preview::windowSizeFor(kWidth, kHeight, true, expectedWidth, expectedHeight);
    ASSERT_EQ(window.width, expectedWidth);
    ASSERT_EQ(window.height, expectedHeight);

    // The host writes straight alpha; 8-bit rounding there and in the blend stays within 3.
    Image hostFrame = fxhost::readPng(scratch / "host/frame_0005.png");
    ASSERT_GT(opaquePixels(hostFrame), kWidth * kHeight / 50) << "the effect drew next to nothing";
    fxhost::premultiplyAlpha(hostFrame);
    // The pictures fill the area left of the panel, stacked here, each texel a square.
    const preview::PictureLayout layout =
        preview::layoutPictures(window.width - preview::kPanelWidth, window.height, kWidth, kHeight, true);
    EXPECT_TRUE(layout.stacked);
    EXPECT_GE(layout.height * 2, window.height * 9 / 10) << "the pictures fill the height";
    EXPECT_LE(largestDifference(window, layout, layout.outputX, layout.outputY, hostFrame), 3);

    const Image input = fxhost::performerFrame(kWidth, kHeight, kFrames - 1);
    EXPECT_LE(largestDifference(window, layout, layout.inputX, layout.inputY, input), 1);
}

// An author's broken body, as the preview meets it at start: the log says why, and the
// built-in body keeps drawing the same picture as without the variable.
TEST(PreviewProgram, ABrokenEffectBodyShowsItsLogAndTheLastGoodLook) {
    setenv("FX_DEMO_CLOCK", "1", 1);
    const fxtest::ScratchFolder scratch("fxpreview_body");
    std::filesystem::create_directories(scratch / "bodies");
    std::ofstream(scratch / "bodies/zir_evarodive_body.glsl") << "void main() { fragColor = vec4(1.0) }\n";
    const std::vector<std::string> look = {"--size", "64x36", "--frames", "2"};
    std::vector<std::string> arguments = look;
    arguments.insert(arguments.end(), {"--screenshot", scratch / "plain.png"});
    ASSERT_EQ(fxtest::runPreview(arguments).status, 0);

    setenv("FX_EFFECT_BODY_DIR", (scratch / "bodies").c_str(), 1);
    arguments = look;
    arguments.insert(arguments.end(), {"--screenshot", scratch / "broken.png"});
    const fxtest::ProgramRun run = fxtest::runPreview(arguments);
    unsetenv("FX_EFFECT_BODY_DIR");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Fragment Shader error: zir_evarodive_body.glsl:1: error: "), std::string::npos)
        << "the error on the body file's own line: " << run.output;
    EXPECT_NE(run.output.find("effect body '" + scratch / "bodies/zir_evarodive_body.glsl" +
                              "' does not compile (see above); the last good body keeps drawing"),
              std::string::npos)
        << run.output;
    const Image plain = fxhost::readPng(scratch / "plain.png");
    const Image broken = fxhost::readPng(scratch / "broken.png");
    EXPECT_EQ(fxtest::crop(broken, 0, 0, 64, 36).rgba, fxtest::crop(plain, 0, 0, 64, 36).rgba);
}

TEST(PreviewProgram, PlaysAVideoFileInALoop) {
    constexpr int kClipFrames = 4;
    const fxtest::ScratchFolder scratch("fxpreview_video");
    {
        fxhost::VideoWriter writer(scratch / "clip.mp4", 64, 36, fxhost::FrameRate{30, 1});
        for (int i = 0; i < kClipFrames; ++i) {
            Image frame = fxhost::performerFrame(64, 36, 9 * i);
            fxhost::unpremultiplyAlpha(frame);
            writer.write(frame, i / 30.0);
        }
        writer.finish();
    }
    // Six frames of a four-frame clip: the last one shown is the clip's second again.
    const fxtest::ProgramRun run = fxtest::runPreview(
        {"--video", scratch / "clip.mp4", "--frames", "6", "--show-input", "--screenshot", scratch / "window.png"});
    ASSERT_EQ(run.status, 0) << run.output;
    fxhost::VideoReader reader = fxhost::VideoReader::openFile(scratch / "clip.mp4");
    reader.next();
    const Image second = reader.next()->picture;
    const Image window = fxhost::readPng(scratch / "window.png");
    const preview::PictureLayout layout =
        preview::layoutPictures(window.width - preview::kPanelWidth, window.height, 64, 36, true);
    EXPECT_LE(largestDifference(window, layout, layout.inputX, layout.inputY, second), 1);
}

TEST(PreviewProgram, PresetComesBackAsLoaded) {
    const fxtest::ScratchFolder scratch("fxpreview_preset");
    std::ofstream(scratch / "look.json") << R"({"Glow": 0.75, "Size": 3.5, "Material": "Gas Fire", "Scope": 0,
                                                "Colour": 1, "Life": 60})";
    const fxtest::ProgramRun run =
        fxtest::runPreview({"--size", "64x36", "--frames", "1", "--preset", scratch / "look.json", "--param",
                            "Drift=2", "--save-preset", scratch / "saved.json"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("unknown parameter 'Colour' skipped"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("'Life': 60 is outside its range"), std::string::npos) << run.output;

    std::vector<std::pair<std::string, std::string>> saved;
    for (const fxhost::PresetEntry& e : fxhost::readPresetFile(scratch / "saved.json")) saved.emplace_back(e.name, e.value);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Glow", "0.75"}, {"Size", "3.5"}, {"Material", "Gas Fire"}, {"Scope", "Full Frame"}, {"Drift", "2"},
        {"Life", "2"},  // skipped: the default stays
    };
    for (const auto& entry : expected)
        EXPECT_NE(std::find(saved.begin(), saved.end(), entry), saved.end()) << entry.first << " = " << entry.second;
}

TEST(PreviewProgram, BadInputEndsWithAClearErrorAndNoPicture) {
    const fxtest::ScratchFolder scratch("fxpreview_bad");
    std::filesystem::create_directories(scratch / "empty");
    std::ofstream(scratch / "broken.json") << "{\"Glow\": ";
    std::ofstream(scratch / "notes.mp4") << "just some text";
    const std::string huge = scratch / "huge.avi";
    fxtest::makeClip(huge, {"avi", "ffv1", AV_PIX_FMT_YUV420P}, {fxtest::quadrants(32, 24, 0)}, fxtest::counting(1));
    fxtest::declareHugePicture(huge, 32, 24);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"--input-dir", scratch / "missing"}, 1, "no input folder"},
        {{"--input-dir", scratch / "empty"}, 1, "holds no PNG file"},
        {{"--camera", scratch / "video9"}, 1, "cannot open '" + scratch / "video9" + "'"},
        {{"--video", scratch / "clip.mp4"}, 1, "cannot open '" + scratch / "clip.mp4" + "'"},
        {{"--video", scratch / "notes.mp4"}, 1, "cannot open '" + scratch / "notes.mp4" + "': Invalid data"},
        {{"--video", "http://127.0.0.1:9/x.mp4"}, 1, "cannot open 'http://127.0.0.1:9/x.mp4': not a local file"},
        {{"--video", huge}, 1, "'" + huge + "': a picture of 16000x16000 is larger than the host takes"},
        {{"--preset", scratch / "broken.json"}, 1, "is not a flat JSON object"},
        {{"--preset", scratch / "missing.json"}, 1,
         "cannot read preset '" + scratch / "missing.json" + "': No such file or directory"},
        {{"--param", "Colour=1"}, 2, "unknown parameter 'Colour'"},
        {{"--param", "Mix=loud"}, 2, "--param: parameter 'Mix': 'loud' is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments = {"--size", "64x36", "--frames", "1", "--screenshot", scratch / "shot.png"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const fxtest::ProgramRun run = fxtest::runPreview(arguments);
        ASSERT_TRUE(run.exited) << run.output;
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(errorLine(run.output).find(c.message), std::string::npos) << run.output;
        EXPECT_EQ(fxtest::lineCount(run.output), 1) << "the error once, and no FFmpeg remarks: " << run.output;
        EXPECT_FALSE(std::filesystem::exists(scratch / "shot.png"));
    }

    const fxtest::ProgramRun noPlugin =
        fxtest::runProgram(FX_PREVIEW_PATH, {"--plugin", scratch / "none.so", "--frames", "1"});
    EXPECT_EQ(noPlugin.status, 1);
    EXPECT_NE(noPlugin.output.find("ffgl_preview: error: cannot load"), std::string::npos) << noPlugin.output;
}

}  // namespace

// Ctrl-C and SIGTERM end the preview as closing its window does: the loop stops, the
// instance is released and the plug-in deinitialised, and the exit is a clean one.
TEST(PreviewProgram, SignalsEndItLikeClosingTheWindow) {
    for (const char* signal : {"INT", "TERM"}) {
        SCOPED_TRACE(signal);
        // Long enough that only the signal ends it; the handlers are in place from the start.
        const std::string preview = fxtest::shellQuoted(FX_PREVIEW_PATH) + " --plugin " +
                                    fxtest::shellQuoted(FX_PLUGIN_PATH) + " --size 64x36 --frames 1000000";
        const std::string script = preview + " & pid=$!; sleep 2; kill -" + signal +
                                   " $pid; wait $pid; echo \"status $?\"";
        const fxtest::ProgramRun run = fxtest::runProgram("sh", {"-c", script});
        EXPECT_NE(run.output.find("ffgl_preview: stopped by SIG" + std::string(signal) +
                                  ": the instance released, the plug-in deinitialised"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("status 0"), std::string::npos) << run.output;
    }
}
