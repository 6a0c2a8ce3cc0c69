// Output paths and size changes through plugMain, with the host's GL state contract
// checked after every call (by the fixture): "Render_Scale" switching between the direct
// draw and the enlarged reduced-scale frame, a viewport change and an input-size change in
// the middle of a clip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/test_embers_support.h"

namespace {

using fxhost::Image;
using fxhost::InputTexture;
using fxhost::Instance;

// Opaque one-pixel columns, white and black: a picture drawn at full size keeps them, one
// drawn at half size and enlarged has averaged each pair into grey.
Image columns(int width, int height) {
    Image picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.pixel(x, y);
            p[0] = p[1] = p[2] = x % 2 == 0 ? 255 : 0;
            p[3] = 255;
        }
    return picture;
}

enum RenderScale { kAuto = 0, kFull = 1, kHalf = 3 };

class OutputPathTest : public fxtest::EffectClipTest {
protected:
    // Every output pixel was written, none kept the host's fill.
    void expectAllWritten(const Image& out) {
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                ASSERT_FALSE(isHostColour(out.pixel(x, y))) << "pixel " << x << "," << y << " not drawn";
    }

    // Without drift and fling an ember stays by the cell it is born in, so nothing far from
    // the figure can be one (with them, embers travel a good part of a small picture).
    void keepEmbersByTheirCells(Instance& instance) {
        set(instance, "Drift", 0.0f);
        set(instance, "Inertia", 0.0f);
    }

    // The figure is where the picture puts it: its opaque inside shows (dimmed, with embers
    // over it), and, when `checkFar`, nothing shows far from it.
    void expectFigureFootprint(const Image& out, const Image& figure, bool checkFar = true) {
        ASSERT_EQ(out.width, figure.width);
        const std::vector<bool> near = fxtest::nearFigure(figure, figure.height / 5);
        for (int y = 2; y + 2 < out.height; ++y)
            for (int x = 2; x + 2 < out.width; ++x) {
                const std::uint8_t alpha = out.pixel(x, y)[3];
                if (!near[static_cast<size_t>(y * out.width + x)]) {
                    if (checkFar) {
                        ASSERT_EQ(alpha, 0) << "pixel " << x << "," << y << " far from the figure";
                    }
                    continue;
                }
                // Two pixels in from the edge, whatever the picture's own resolution.
                bool opaqueInside = true;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) opaqueInside &= figure.pixel(x + dx, y + dy)[3] == 255;
                // "Keep" 0.25 leaves a quarter of the alpha; embers only add to it.
                if (opaqueInside) {
                    ASSERT_GE(alpha, 56) << "pixel " << x << "," << y << " inside the figure";
                }
            }
    }
};

TEST_F(OutputPathTest, RenderScaleSwitchesBetweenDirectAndEnlargedFramesFromFrameToFrame) {
    // 192 x 108 stands in for 1920 x 1080, to keep the composed program cheap on llvmpipe.
    constexpr int kWidth = 192, kHeight = 108;
    Instance instance(host_, kWidth, kHeight);
    // The input itself, unchanged: no embers, no glow, all of it kept.
    set(instance, "Density", 0.0f);
    set(instance, "Glow", 0.0f);
    set(instance, "Keep", 1.0f);
    InputTexture input;
    const Image picture = columns(kWidth, kHeight);
    const struct {
        const char* name;
        RenderScale scale;
    } steps[] = {
        {"full", kFull}, {"half", kHalf}, {"half again", kHalf}, {"full after half", kFull},
        {"half after full", kHalf}, {"auto, full at this size", kAuto},
    };
    int index = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        set(instance, "Render_Scale", static_cast<float>(step.scale));
        ASSERT_TRUE(playFrame(instance, input, picture, index++));
        const Image out = instance.readOutput();
        expectAllWritten(out);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t* got = out.pixel(x, y);
                const int want = step.scale == kHalf ? 128 : picture.pixel(x, y)[0];
                const int tolerance = step.scale == kHalf ? 2 : 1;
                for (int k = 0; k < 3; ++k)
                    ASSERT_LE(std::abs(got[k] - want), tolerance) << "pixel " << x << "," << y << ", channel " << k;
                ASSERT_EQ(got[3], 255) << "pixel " << x << "," << y;
            }
    }
}

// RESIZE with a new output size, at the automatic scale and at half scale: the instance
// re-makes what depends on the viewport and keeps drawing the figure where it is.
TEST_F(OutputPathTest, ViewportChangesInTheMiddleOfAClipKeepDrawing) {
    const struct {
        const char* name;
        RenderScale scale;
    } cases[] = {{"auto", kAuto}, {"half", kHalf}};
    // Wide outputs keep the 480-wide analysis grid low, and the frames cheap.
    const int sizes[][2] = {{96, 54}, {112, 42}, {128, 72}};
    const Instance keeper(host_, 16, 16);  // keeps the compiled programs for both cases
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Instance instance(host_, sizes[0][0], sizes[0][1]);
        set(instance, "Render_Scale", static_cast<float>(c.scale));
        keepEmbersByTheirCells(instance);
        InputTexture input;
        int index = 0;
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
            if (index > 0) {
                ASSERT_TRUE(instance.resize(size[0], size[1]));
            }
            for (int frame = 0; frame < 3; ++frame, ++index) {
                const Image picture = fxhost::performerFrame(size[0], size[1], index);
                ASSERT_TRUE(playFrame(instance, input, picture, index));
                const Image out = instance.readOutput();
                expectAllWritten(out);
                // Enlarged embers may reach further at half scale.
                expectFigureFootprint(out, picture, c.scale == kAuto);
            }
        }
    }
}

// The host's picture changes size (and its texture gains padding) while the output stays:
// the stabilised copy is re-made at the new size and the figure stays in place.
TEST_F(OutputPathTest, InputSizeChangesInTheMiddleOfAClipKeepDrawing) {
    constexpr int kWidth = 96, kHeight = 54;
    Instance instance(host_, kWidth, kHeight);
    keepEmbersByTheirCells(instance);
    InputTexture input;
    const struct {
        int width, height, padding;
    } inputs[] = {{96, 54, 0}, {160, 90, 3}, {64, 36, 0}};
    int index = 0;
    for (const auto& in : inputs) {
        SCOPED_TRACE(std::to_string(in.width) + "x" + std::to_string(in.height));
        for (int frame = 0; frame < 3; ++frame, ++index) {
            ASSERT_TRUE(playFrame(instance, input, fxhost::performerFrame(in.width, in.height, index), index, in.padding));
            const Image out = instance.readOutput();
            expectAllWritten(out);
            expectFigureFootprint(out, fxhost::performerFrame(kWidth, kHeight, index));
        }
    }
}

}  // namespace
