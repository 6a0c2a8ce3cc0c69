// The preview's command line and its reading of the effect's pass-timing line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview/pass_times_line.h"
#include "preview/picture_view.h"
#include "preview/preview_options.h"

namespace {

using preview::parsePreviewCommandLine;

// Both spellings are covered: --plugin and --fps carry their value after "=", while the other
// valued options take it from the next argument. --frames has to be in this list, because
// --screenshot and --save-preset are refused without it.
TEST(PreviewOptions, EveryOption) {
    const preview::PreviewOptions o = parsePreviewCommandLine(
        {"--plugin=p.so", "--input-dir", "in", "--size", "320x180", "--fps=25", "--param", "Glow=0.9", "--preset",
         "look.json", "--save-dir", "looks", "--show-input", "--pass-times", "--frames", "3", "--screenshot", "s.png",
         "--save-preset", "out.json"});
    EXPECT_EQ(o.pluginPath, "p.so");
    EXPECT_EQ(o.inputDir, "in");
    EXPECT_EQ(o.width, 320);
    EXPECT_EQ(o.height, 180);
    EXPECT_DOUBLE_EQ(o.fps, 25);
    // ASSERT rather than EXPECT: with an empty list the next line would index past the end.
    ASSERT_EQ(o.parameters.size(), 1u);
    EXPECT_EQ(o.parameters[0].name, "Glow");
    EXPECT_EQ(o.presetPath, "look.json");
    EXPECT_EQ(o.saveDir, "looks");
    EXPECT_TRUE(o.showInput);
    EXPECT_TRUE(o.passTimes);
    EXPECT_EQ(o.frames, 3);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.savePreset, "out.json");
}

// Each bad command line must throw UsageError with a text that contains the given fragment, so the
// wording around the fragment may change freely. The cases after the first name a plugin, which
// keeps the missing-plugin error from hiding the one under test.
TEST(PreviewOptions, BadCommandLinesAreUsageErrors) {
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{}, "--plugin PATH is required"},
        {{"--plugin", "p.so", "--colour"}, "unknown argument '--colour'"},
        {{"--plugin", "p.so", "--size", "320"}, "not WIDTHxHEIGHT"},
        {{"--plugin", "p.so", "--fps", "0"}, "not a rate"},
        {{"--plugin", "p.so", "--frames", "0"}, "not a whole number"},
        {{"--plugin", "p.so", "--param", "Glow"}, "not NAME=VALUE"},
        {{"--plugin", "p.so", "--show-input=yes"}, "takes no value"},
        {{"--plugin", "p.so", "--input-dir", "in", "--camera", "/dev/video0"}, "give one input"},
        {{"--plugin", "p.so", "--screenshot", "s.png"}, "need --frames N"},
        {{"--plugin", "p.so", "--save-preset", "p.json"}, "need --frames N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            parsePreviewCommandLine(c.arguments);
            // Reached only when the parser did not throw. The failure is not fatal, so the
            // remaining cases still run. An exception of another type is not caught here and ends
            // the whole test.
            ADD_FAILURE() << "accepted";
        } catch (const fxhost::UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// The pairs come back in the order of the line, so index 5 is "main" with 3.000. The result
// converts to false when the line is not a timing line, hence the ASSERT before it is
// dereferenced.
TEST(PassTimesLine, ReadsTheEffectsLineOnly) {
    const auto times = preview::parsePassTimesLine(
        "passes ms: stab 0.120 fields 1.500 hist 0.000 pre 2.250 state 0.000 main 3.000 blit 0.010 debris 0.001");
    ASSERT_TRUE(times);
    ASSERT_EQ(times->size(), 8u);
    EXPECT_EQ((*times)[0].first, "stab");
    EXPECT_FLOAT_EQ((*times)[0].second, 0.12f);
    EXPECT_EQ((*times)[5].first, "main");
    EXPECT_FLOAT_EQ((*times)[5].second, 3.0f);

    // Near misses that must be refused as a whole: no prefix, a prefix with no pairs, a name
    // without a number, a word in place of the number, characters left after a number, and the
    // prefix somewhere other than at the start.
    for (const char* other : {"", "plugin: hello", "passes ms:", "passes ms: stab", "passes ms: stab fast",
                              "passes ms: stab 1.0x", "Fragment Shader error: passes ms: stab 1"})
        EXPECT_FALSE(preview::parsePassTimesLine(other)) << other;
}

}  // namespace

namespace {

// The pictures fill the area left of the panel, side by side or stacked, whichever is
// larger, keeping their aspect, in whole pixels.
TEST(PictureLayout, FillsTheAreaInTheLargerArrangement) {
    // For 640x360 with its input in 900x720, side by side leaves 450 columns each, so 450x253,
    // while stacking leaves 360 rows each, so 640x360. Stacking wins and the input starts at y =
    // 360. In 2000x600 side by side gives 1000x562 against 533x300 stacked. Fractions are cut off:
    // 900 * 360 / 640 = 506.25 becomes 506.
    const struct {
        const char* name;
        int areaWidth, areaHeight, width, height;
        bool input;
        preview::PictureLayout expected;
    } cases[] = {
        {"one landscape picture, as wide as the area", 900, 720, 640, 360, false, {900, 506, 0, 0, 900, 0, false}},
        {"landscape with its input: stacked", 900, 720, 640, 360, true, {640, 360, 0, 0, 0, 360, true}},
        {"portrait with its input: side by side", 900, 720, 360, 640, true, {405, 720, 0, 0, 405, 0, false}},
        {"a wide window: side by side", 2000, 600, 640, 360, true, {1000, 562, 0, 0, 1000, 0, false}},
        {"a tiny picture is enlarged", 900, 720, 64, 36, false, {900, 506, 0, 0, 900, 0, false}},
        {"an area of nothing still gives a pixel", 0, 0, 64, 36, true, {1, 1, 0, 0, 0, 1, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const preview::PictureLayout got = preview::layoutPictures(c.areaWidth, c.areaHeight, c.width, c.height, c.input);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(got.stacked, c.expected.stacked);
        EXPECT_EQ(got.inputX, c.expected.inputX);
        EXPECT_EQ(got.inputY, c.expected.inputY);
    }
}

// At the default size the pictures fill the area beside the panel.
TEST(PictureLayout, TheWindowStartsFilled) {
    // The panel's width is added to that of the pictures. For 360x640 with its input, a height of
    // 720 scales each picture to 405 wide, and two make 810. A 1920x1080 picture keeps its own
    // size.
    const struct {
        int width, height;
        bool input;
        int windowWidth, windowHeight;
    } cases[] = {
        {640, 360, true, 640 + preview::kPanelWidth, 720},    // stacked at their own size
        {640, 360, false, 1280 + preview::kPanelWidth, 720},  // one, twice its size
        {360, 640, true, 810 + preview::kPanelWidth, 720},    // side by side
        {1920, 1080, false, 1920 + preview::kPanelWidth, 1080},
    };
    for (const auto& c : cases) {
        int width = 0, height = 0;
        preview::windowSizeFor(c.width, c.height, c.input, width, height);
        EXPECT_EQ(width, c.windowWidth) << c.width << "x" << c.height;
        EXPECT_EQ(height, c.windowHeight) << c.width << "x" << c.height;
        const preview::PictureLayout layout =
            preview::layoutPictures(width - preview::kPanelWidth, height, c.width, c.height, c.input);
        const int pictures = c.input ? 2 : 1;
        // The layout is fed the window just computed, so the two functions must agree on the
        // arrangement. One percent is left for rounding to whole pixels: two 640x360 pictures
        // cover 460800 of 460800, where 456192 would do.
        EXPECT_GE(pictures * layout.width * layout.height, (width - preview::kPanelWidth) * height * 99 / 100);
    }
}

}  // namespace
