// The embers as a host sees them: over the moving sample performer they glow on the figure
// and reach no further than drift, jitter and fling can carry them; flung along by a moving
// block; on swinging limbs as on the still torso; the parameters that switch them off, keep
// or drop the input, and set the still body's emission; and a picture so wide that the
// embers of cells beyond the table are worked out in the scatter pass itself. Small
// pictures keep the frames affordable on llvmpipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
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
// The mask an ember is born in follows the picture through the temporal edge smoothing,
// a few frames behind a moving figure.
constexpr int kMaskLagFrames = 3;
// Embers are drawn at their full size: "Size" 2.5 pixels at this height covers some 15
// cells of the small layer. So sparse that the discs cover well under half of a picture
// whose every cell may emit, and a difference in emission shows.
constexpr float kSparse = 0.004f;

int figurePixels(const Image& picture) {
    int count = 0;
    for (size_t i = 3; i < picture.rgba.size(); i += 4) count += picture.rgba[i] >= 128;
    return count;
}

int embersBeyond(const Image& out, const Image& picture, double radius) {
    const std::vector<bool> near = nearFigure(picture, static_cast<int>(std::ceil(radius)));
    return countEmbers(out) - countEmbers(out, &near);
}

// The furthest the sample performer moves from one frame to the next, in pixels.
double performerStep() {
    static const double step = [] {
        double furthest = 0.0;
        for (int index = 1; index < 30; ++index)
            furthest = std::max(furthest, fxtest::figureDisplacement(fxhost::performerFrame(kWidth, kHeight, index - 1),
                                                                     fxhost::performerFrame(kWidth, kHeight, index)));
        return furthest;
    }();
    return step;
}

// How far from the figure an ember can show at the default parameters: its own travel,
// with a body as fast as the performer's fastest part, and the mask's lag behind it.
double reachAroundPerformer(bool moving) {
    fxtest::EmberTravel travel;
    travel.bodySpeed = moving ? performerStep() * fxtest::kFrameRate / kHeight : 0.0;
    return fxtest::emberReachPixels(kHeight, travel) + (moving ? kMaskLagFrames * performerStep() : 0.0);
}

// Ember generations follow `time`; the host's clock (FX_DEMO_CLOCK) makes it the host
// time of each frame rather than the wall clock, so the counts below do not depend on
// how fast the machine draws.
class EmberTest : public fxtest::EffectClipTest {
protected:
    static void SetUpTestSuite() { setenv("FX_DEMO_CLOCK", "1", 1); }
    static void TearDownTestSuite() { unsetenv("FX_DEMO_CLOCK"); }
};

TEST_F(EmberTest, EmbersGlowOnTheMovingPerformerAndReachNoFurtherThanTheyCanTravel) {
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
        EXPECT_EQ(embersBeyond(out, picture, reachAroundPerformer(true)), 0)
            << "embers beyond " << reachAroundPerformer(true) << " pixels from the figure";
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
                EXPECT_EQ(embersBeyond(out, picture, reachAroundPerformer(c.moving)), 0) << "frame " << index;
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
// everything at this size, and neither drift nor fling to carry embers from one half to
// the other: the flickering half carries clearly more of them.
TEST_F(EmberTest, MoreEmbersWhereThePictureMovesThanWhereItIsStill) {
    Instance instance(host_, kWidth, kHeight);
    set(instance, "Density", kSparse);
    set(instance, "Drift", 0.0f);
    set(instance, "Inertia", 0.0f);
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

// The same on the moving performer. A limb pixel has changed within the last five frames;
// a torso pixel has been opaque for sixteen. Without fling the embers stay by their
// cells, and the limbs' edges, where the picture changes, carry them about as densely as
// the still torso (whose still cells emit only half the time, while a limb's edge is
// partly off the mask below it, where its embers are born). With the default "Inertia"
// a limb's embers are thrown ahead of it, at first about three times as fast as it moves,
// so many land where it swings to rather than on it. At "Density" 0.05 (where the discs
// nearly cover the torso) the limbs keep at least a third of the torso's density; sparse,
// counted over the area the limbs sweep in the five frames before and after, a fifth (the
// 3 x 3 cell lookup the embers were once drawn by left them a fourteenth).
TEST_F(EmberTest, MovingLimbsKeepTheirEmbers) {
    const struct {
        const char* name;
        float inertia, density;
        bool swept;           // count over the swept area, or on the limbs only
        double shareOfTorso;  // limbs' ember pixels per pixel, at least, over the torso's
    } cases[] = {
        {"no fling", 0.0f, kSparse, false, 0.5},
        {"default \"Inertia\", \"Density\" 0.05", 1.0f, 0.05f, false, 1.0 / 3.0},
        {"default \"Inertia\", sparse", 1.0f, kSparse, true, 1.0 / 5.0},
    };
    constexpr int kSweep = 5;
    std::vector<Image> pictures;
    for (int index = 0; index < 30 + kSweep; ++index) pictures.push_back(fxhost::performerFrame(kWidth, kHeight, index));
    const Instance keeper(host_, 16, 16);  // keeps the compiled programs for both cases
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Instance instance(host_, kWidth, kHeight);
        set(instance, "Density", c.density);
        set(instance, "Inertia", c.inertia);
        InputTexture input;
        int onLimbs = 0, limbs = 0, onSwept = 0, swept = 0, onTorso = 0, torso = 0;
        for (int index = 0; index < 30; ++index) {
            const Image& picture = pictures[static_cast<size_t>(index)];
            ASSERT_TRUE(playFrame(instance, input, picture, index));
            if (index < 16) continue;
            const Image out = instance.readOutput();
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    auto alphaAt = [&](int frame) -> int { return pictures[static_cast<size_t>(frame)].pixel(x, y)[3]; };
                    int low = 255, high = 0, lowAround = 255, highAround = 0, lowLong = 255;
                    for (int back = 0; back <= 15; ++back) {
                        if (back <= kSweep) {
                            low = std::min(low, alphaAt(index - back));
                            high = std::max(high, alphaAt(index - back));
                        }
                        lowLong = std::min(lowLong, alphaAt(index - back));
                    }
                    for (int frame = index - kSweep; frame <= index + kSweep; ++frame) {
                        lowAround = std::min(lowAround, alphaAt(frame));
                        highAround = std::max(highAround, alphaAt(frame));
                    }
                    const bool ember = fxtest::emberColoured(out.pixel(x, y));
                    const bool figure = picture.pixel(x, y)[3] >= 128;
                    if (highAround - lowAround > 100) {
                        ++swept;
                        onSwept += ember;
                    }
                    if (figure && high - low > 100) {
                        ++limbs;
                        onLimbs += ember;
                    } else if (figure && lowLong >= 250) {
                        ++torso;
                        onTorso += ember;
                    }
                }
        }
        ASSERT_GT(limbs, 0);
        ASSERT_GT(torso, 0);
        const double onLimb = 1.0 * onLimbs / limbs, sweptArea = 1.0 * onSwept / swept, still = 1.0 * onTorso / torso;
        std::printf("%s: ember pixels per pixel: on the limbs %.3f (%d), over their sweep %.3f (%d), torso %.3f (%d)\n",
                    c.name, onLimb, limbs, sweptArea, swept, still, torso);
        EXPECT_GE(c.swept ? sweptArea : onLimb, c.shareOfTorso * still);
    }
}

// A block moving sideways: with fling, embers born on it are carried on in its direction
// of motion, beyond its leading edge, much further than on its trailing side; without
// fling none gets beyond either edge by more than its disc and its rise.
TEST_F(EmberTest, EmbersAreFlungAheadOfAMovingBlock) {
    constexpr int kBlock = 16, kStep = 2, kFrames = 14;
    const struct {
        const char* name;
        int direction;  // +1 to the right, -1 to the left
        float inertia;
        bool flung;
    } cases[] = {
        {"moving right", 1, 1.0f, true},
        {"moving left", -1, 1.0f, true},
        {"moving right, \"Inertia\" 0", 1, 0.0f, false},
    };
    const Instance keeper(host_, 16, 16);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Instance instance(host_, kWidth, kHeight);
        set(instance, "Drift", 0.0f);  // no sideways drift or jitter: only the fling moves them sideways
        set(instance, "Inertia", c.inertia);
        InputTexture input;
        // The block's left edge for a frame: from a third of the way in, moving kStep a frame.
        auto blockLeft = [&](int index) {
            return c.direction > 0 ? 20 + kStep * index : kWidth - 20 - kBlock - kStep * index;
        };
        int ahead = 0, behind = 0;
        for (int index = 0; index < kFrames; ++index) {
            Image picture(kWidth, kHeight);
            for (int y = 19; y < 19 + kBlock; ++y)
                for (int x = blockLeft(index); x < blockLeft(index) + kBlock; ++x) {
                    std::uint8_t* p = picture.pixel(x, y);
                    p[0] = p[1] = p[2] = static_cast<std::uint8_t>(60 + 11 * ((x + y) % 8));
                    p[3] = 255;
                }
            ASSERT_TRUE(playFrame(instance, input, picture, index));
            if (index < 6) continue;
            const Image out = instance.readOutput();
            // Beyond an edge by more than a disc (1.96 x 2.5 pixels) and a pixel.
            const int margin = 6;
            const int leading = c.direction > 0 ? blockLeft(index) + kBlock - 1 + margin : blockLeft(index) - margin;
            const int trailing = c.direction > 0 ? blockLeft(index) - margin : blockLeft(index) + kBlock - 1 + margin;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    if (!fxtest::emberColoured(out.pixel(x, y))) continue;
                    ahead += c.direction > 0 ? x > leading : x < leading;
                    behind += c.direction > 0 ? x < trailing : x > trailing;
                }
        }
        std::printf("%s: ember pixels ahead %d, behind %d\n", c.name, ahead, behind);
        if (c.flung) {
            EXPECT_GT(ahead, 50);
            EXPECT_GT(ahead, 4 * behind);
        } else {
            EXPECT_EQ(ahead, 0);
        }
    }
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
