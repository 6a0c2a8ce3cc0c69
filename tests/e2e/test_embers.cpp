// The embers as a host sees them: over the moving sample performer they glow in and just
// around the figure; the parameters that switch them off, keep or drop the input, and set
// the still body's emission; and a picture so wide that the main pass works out the far
// cells itself. Small pictures keep the composed program affordable on llvmpipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "e2e/test_embers_support.h"

namespace {

using fxhost::Image;
using fxhost::InputTexture;
using fxhost::Instance;
using fxtest::countEmbers;
using fxtest::nearFigure;

constexpr int kWidth = 96;
constexpr int kHeight = 54;
// "Just around" the figure: an ember's disc, the drift of its cell and a frame of lag
// between the mask and the picture stay within a fifth of the picture height.
constexpr int kNearRadius = kHeight / 5;

int figurePixels(const Image& picture) {
    int count = 0;
    for (size_t i = 3; i < picture.rgba.size(); i += 4) count += picture.rgba[i] >= 128;
    return count;
}

int embersFarFrom(const Image& out, const Image& picture) {
    const std::vector<bool> near = nearFigure(picture, kNearRadius);
    return countEmbers(out) - countEmbers(out, &near);
}

class EmberTest : public fxtest::EffectClipTest {};

TEST_F(EmberTest, EmbersGlowInAndJustAroundTheMovingPerformer) {
    Instance instance(host_, kWidth, kHeight);
    InputTexture input;
    // A second of frames; the last third is examined.
    for (int index = 0; index < 30; ++index) {
        const Image picture = fxhost::performerFrame(kWidth, kHeight, index);
        ASSERT_TRUE(playFrame(instance, input, picture, index)) << index;
        if (index < 20) continue;
        SCOPED_TRACE("frame " + std::to_string(index));
        const Image out = instance.readOutput();
        const std::vector<bool> inside = nearFigure(picture, 0);
        EXPECT_GE(countEmbers(out, &inside), figurePixels(picture) / 5) << "embers on the figure";
        EXPECT_EQ(embersFarFrom(out, picture), 0) << "embers far from the figure";
    }
}

TEST_F(EmberTest, FullyTransparentInputGivesAFullyTransparentOutput) {
    Instance instance(host_, kWidth, kHeight);
    InputTexture input;
    const Image nothing(kWidth, kHeight);
    for (int index = 0; index < 3; ++index) {
        ASSERT_TRUE(playFrame(instance, input, nothing, index));
        const Image out = instance.readOutput();
        for (size_t i = 0; i < out.rgba.size(); ++i)
            ASSERT_EQ(out.rgba[i], 0) << "frame " << index << ", pixel " << i / 4;
    }
}

enum class Outcome { Transparent, NoEmbers, EmbersOnTheFigure };

struct ParameterCase {
    const char* name;
    std::vector<std::pair<const char*, float>> parameters;
    bool moving;  // the performer moves, or stands still on its first frame
    int frames;
    Outcome outcome;
    int minEmbers;  // with EmbersOnTheFigure: ember pixels over the last three frames
};

TEST_F(EmberTest, ParametersSwitchEmbersAndInput) {
    const ParameterCase cases[] = {
        {"\"Keep\" 0 and no embers: transparent", {{"Keep", 0.0f}, {"Density", 0.0f}}, true, 4, Outcome::Transparent, 0},
        {"\"Density\" 0: no embers", {{"Density", 0.0f}}, true, 5, Outcome::NoEmbers, 0},
        {"\"Body_Emit\" 0.14: nothing from a still body", {{"Body_Emit", 0.14f}}, false, 4, Outcome::NoEmbers, 0},
        {"\"Body_Emit\" 0.15: the still body emits", {{"Body_Emit", 0.15f}}, false, 4, Outcome::EmbersOnTheFigure,
         300},
        {"\"Body_Emit\" 0.14: where the performer moves", {{"Body_Emit", 0.14f}}, true, 10,
         Outcome::EmbersOnTheFigure, 50},
    };
    // Instances share compiled programs while one of them lives: this one keeps them.
    const Instance keeper(host_, 16, 16);
    for (const ParameterCase& c : cases) {
        SCOPED_TRACE(c.name);
        Instance instance(host_, kWidth, kHeight);
        for (const auto& [name, value] : c.parameters) set(instance, name, value);
        InputTexture input;
        int embers = 0;
        for (int index = 0; index < c.frames; ++index) {
            const Image picture = fxhost::performerFrame(kWidth, kHeight, c.moving ? index : 0);
            ASSERT_TRUE(playFrame(instance, input, picture, index));
            const Image out = instance.readOutput();
            switch (c.outcome) {
            case Outcome::Transparent:
                for (size_t i = 0; i < out.rgba.size(); ++i)
                    ASSERT_EQ(out.rgba[i], 0) << "frame " << index << ", pixel " << i / 4;
                break;
            case Outcome::NoEmbers:
                ASSERT_EQ(countEmbers(out), 0) << "frame " << index;
                break;
            case Outcome::EmbersOnTheFigure:
                EXPECT_EQ(embersFarFrom(out, picture), 0) << "frame " << index;
                if (index >= c.frames - 3) embers += countEmbers(out);
                break;
            }
        }
        if (c.outcome == Outcome::EmbersOnTheFigure) {
            EXPECT_GE(embers, c.minEmbers);
        }
    }
}

// Where the picture moves every emitter cell may emit, on the still body only half of them
// ("Body_Emit" at its default). An opaque block whose left half flickers in brightness and
// whose right half stands still, with "Density" low enough that the embers do not cover
// everything at this size: the flickering half carries clearly more of them.
TEST_F(EmberTest, MoreEmbersWhereThePictureMovesThanWhereItIsStill) {
    Instance instance(host_, kWidth, kHeight);
    set(instance, "Density", 0.05f);
    InputTexture input;
    auto block = [](int index) {
        Image picture(kWidth, kHeight);
        for (int y = 8; y < 46; ++y)
            for (int x = 8; x < 88; ++x) {
                std::uint8_t* p = picture.pixel(x, y);
                p[0] = p[1] = p[2] = x >= 48 ? 128 : index % 2 == 0 ? 77 : 179;
                p[3] = 255;
            }
        return picture;
    };
    // Inside each half, away from the block's edges and from the line between the halves.
    auto embersIn = [](const Image& out, int x0, int x1) {
        int count = 0;
        for (int y = 14; y < 40; ++y)
            for (int x = x0; x < x1; ++x) count += fxtest::emberColoured(out.pixel(x, y));
        return count;
    };
    int moving = 0, still = 0;
    for (int index = 0; index < 8; ++index) {
        ASSERT_TRUE(playFrame(instance, input, block(index), index));
        if (index < 3) continue;  // the motion history has built up after three frames
        const Image out = instance.readOutput();
        moving += embersIn(out, 14, 42);
        still += embersIn(out, 54, 82);
    }
    EXPECT_GT(still, 0) << "the still half emits too";
    EXPECT_GT(moving, still * 5 / 4);
}

// The same on the moving performer, with no fling ("Inertia" 0): the edges of its swinging
// limbs, where the picture changes, carry embers about as densely as its still torso (the
// torso's still cells emit only half the time, while a limb's edge is partly off the mask
// below it, where its embers are born). With the default "Inertia" the limbs' embers are
// pushed by twice the body velocity for about 0.3 s, many cells from their own, and a pixel
// only looks at the 3 x 3 cells around its own: there the limbs hold under a tenth of the
// torso's density.
TEST_F(EmberTest, MovingLimbsKeepTheirEmbersWithoutFling) {
    Instance instance(host_, kWidth, kHeight);
    set(instance, "Density", 0.05f);
    set(instance, "Inertia", 0.0f);
    InputTexture input;
    std::vector<Image> pictures;
    int onMoving = 0, moving = 0, onStill = 0, still = 0;
    for (int index = 0; index < 30; ++index) {
        pictures.push_back(fxhost::performerFrame(kWidth, kHeight, index));
        ASSERT_TRUE(playFrame(instance, input, pictures.back(), index));
        if (index < 16) continue;
        const Image out = instance.readOutput();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                int low = 255, high = 0, lowLong = 255;
                for (int back = 0; back <= 15; ++back) {
                    const int alpha = pictures[static_cast<size_t>(index - back)].pixel(x, y)[3];
                    if (back <= 4) low = std::min(low, alpha), high = std::max(high, alpha);
                    lowLong = std::min(lowLong, alpha);
                }
                if (pictures.back().pixel(x, y)[3] < 128) continue;
                const bool ember = fxtest::emberColoured(out.pixel(x, y));
                if (high - low > 100) {
                    ++moving;
                    onMoving += ember;
                } else if (lowLong >= 250) {
                    ++still;
                    onStill += ember;
                }
            }
    }
    ASSERT_GT(moving, 0);
    ASSERT_GT(still, 0);
    EXPECT_GE(2.0 * onMoving / moving, 1.0 * onStill / still);
}

// "Mix" 0: the input as it came, through the final premultiplied-alpha guard: a colour
// above its alpha is limited to it, and a transparent pixel loses its colour.
TEST_F(EmberTest, MixZeroReturnsTheInputThroughTheAlphaGuard) {
    Instance instance(host_, kWidth, kHeight);
    set(instance, "Mix", 0.0f);
    set(instance, "Edge_Smooth", 0.0f);  // no temporal smoothing: the frame picture is the input
    InputTexture input;
    const std::uint8_t overbright[4] = {200, 100, 50, 128}, guarded[4] = {128, 100, 50, 128};
    const std::uint8_t hidden[4] = {30, 20, 10, 0}, cleared[4] = {0, 0, 0, 0};
    for (int index = 0; index < 4; ++index) {
        Image picture = fxhost::performerFrame(kWidth, kHeight, index);
        for (int x = 0; x < 4; ++x) {
            std::copy(overbright, overbright + 4, picture.pixel(x, 0));
            std::copy(hidden, hidden + 4, picture.pixel(x, 1));
        }
        ASSERT_TRUE(playFrame(instance, input, picture, index, 3));  // inside a larger texture
        const Image out = instance.readOutput();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t* want = picture.pixel(x, y);
                if (y == 0 && x < 4) want = guarded;
                if (y == 1 && x < 4) want = cleared;
                for (int k = 0; k < 4; ++k)
                    ASSERT_LE(std::abs(out.pixel(x, y)[k] - want[k]), 1)
                        << "frame " << index << ", pixel " << x << "," << y << ", channel " << k;
            }
    }
}

// The particle table covers cells up to an aspect of about 5 (small embers) or 8 (large
// ones); beyond, the main pass works out each cell itself. A frame-filling opaque picture
// nine times as wide as high: the embers of the still body must be as dense at the far
// right, where neither layer has table cells, and in the middle, where only the large ones
// have, as on the left, where both have.
TEST_F(EmberTest, CellsBeyondTheTableAreDrawnAsDenselyAsThoseInIt) {
    constexpr int kWideWidth = 576, kWideHeight = 64;
    Instance instance(host_, kWideWidth, kWideHeight);
    set(instance, "Density", 0.05f);  // sparse enough that each layer's share shows
    InputTexture input;
    Image picture(kWideWidth, kWideHeight);
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = picture.rgba[i + 1] = picture.rgba[i + 2] = 90;
        picture.rgba[i + 3] = 255;
    }
    for (int index = 0; index < 4; ++index) ASSERT_TRUE(playFrame(instance, input, picture, index));
    const Image out = instance.readOutput();

    // Shares of ember pixels in columns [from, to) of the picture, in picture heights.
    auto share = [&](double from, double to) {
        const int x0 = static_cast<int>(from * kWideHeight), x1 = static_cast<int>(to * kWideHeight);
        int embers = 0;
        for (int y = 0; y < kWideHeight; ++y)
            for (int x = x0; x < x1; ++x) embers += fxtest::emberColoured(out.pixel(x, y));
        return static_cast<double>(embers) / ((x1 - x0) * kWideHeight);
    };
    const double inTable = share(0.5, 4.0), smallBeyond = share(5.5, 8.0), allBeyond = share(8.5, 9.0);
    EXPECT_GT(inTable, 0.15);
    EXPECT_GT(smallBeyond, 0.7 * inTable);
    EXPECT_GT(allBeyond, 0.7 * inTable);
}

}  // namespace
