// The motion field (field grid, half float) and the motion history of the reveal (input
// size, 8-bit), frame by frame on small synthetic pictures.
#include "analysis/analysis_values.h"
#include "analysis/mask_field_passes.h"
#include "analysis/motion_passes.h"
#include "analysis/stabilisation_passes.h"
#include "test_analysis_support.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace fxtest::analysis;
namespace an = fx::analysis;

constexpr float kHalf = 2e-3f;
constexpr float k8Bit = 1.5f / 255.0f;

Rgba grey(float luma) { return {quantise8(luma), quantise8(luma), quantise8(luma), 1.0f}; }

class AnalysisMotionFieldTest : public AnalysisGlTest {
protected:
    static constexpr int kW = 24, kH = 16;

    void SetUp() override {
        AnalysisGlTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(pass_.compile());
        allocate(kW, kH);
    }

    // The motion pair as allocated (cleared, warm-up 2) and the mask field it is drawn with.
    void allocate(int width, int height) {
        ASSERT_TRUE(makePair(motion_, width, height, GL_RGBA16F));
        ASSERT_TRUE(raw_.create(width, height, GL_RGBA16F));
    }

    void run(GLuint input, float sens, float decay) {
        const an::MaskUniforms mask{{1, 1}, {1.0f / float(raw_.width()), 1.0f / float(raw_.height())}, 0, 0.12f};
        ASSERT_TRUE(pass_.run(raw_, motion_, input, mask, {sens, decay}, quad_));
    }

    Image frame(const Image& picture, float sens = 0.5f, float decay = 0.9f) {
        ffglex::Texture input = makeTexture(picture, GL_RGBA8);
        run(input.id(), sens, decay);
        return readTarget(motion_.newest());
    }

    an::MotionFieldPass pass_;
    ffglex::PingPong motion_;
    ffglex::RenderTarget raw_;
};

// Every texel's channel equals the value.
void expectUniform(const Image& f, int channel, float value, float tolerance, const std::string& what) {
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            ASSERT_NEAR(f.at(x, y, channel), value, tolerance) << what << " at " << x << "," << y;
}

TEST_F(AnalysisMotionFieldTest, DetectionStartsOnTheThirdFrameAfterAllocation) {
    const Image dark(12, 8, grey(0.2f)), bright(12, 8, grey(0.8f));
    const Image* frames[] = {&dark, &bright, &dark, &bright};
    const float rawExpected[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        const Image f = frame(*frames[i]);
        const std::string what = "frame " + std::to_string(i + 1);
        expectUniform(f, 1, rawExpected[i], kHalf, what + " raw");
        expectUniform(f, 2, frames[i]->at(0, 0, 0), kHalf, what + " luma");  // recorded from the first frame on
        expectUniform(f, 3, 1.0f, 0.0f, what + " alpha");
    }
}

TEST_F(AnalysisMotionFieldTest, BrightnessJumpThenStillPictureFadesGeometrically) {
    const Image before(12, 8, grey(0.3f)), after(12, 8, grey(0.7f));
    const float decay = an::motionDecay(0.92f, 1.0f / 30.0f);
    for (int i = 0; i < 3; ++i) {
        const Image f = frame(before, 0.5f, decay);
        expectUniform(f, 0, 0.0f, kHalf, "still history");
        expectUniform(f, 1, 0.0f, kHalf, "still raw");
    }
    Image f = frame(after, 0.5f, decay);
    expectUniform(f, 1, 1.0f, kHalf, "raw on the jump");
    expectUniform(f, 0, 1.0f, kHalf, "history on the jump");
    float expected = 1.0f;
    for (int i = 0; i < 6; ++i) {
        f = frame(after, 0.5f, decay);
        expected *= decay;  // the field is uniform, so the spread keeps it and only the decay acts
        expectUniform(f, 1, 0.0f, kHalf, "raw after the jump");
        expectUniform(f, 0, expected, kHalf, "history " + std::to_string(i + 1) + " frames after the jump");
    }
}

TEST_F(AnalysisMotionFieldTest, ThresholdFollowsSensitivity) {
    // Columns of different luma steps between two frames; raw motion is the smoothstep
    // from thr to 2.5 thr + 0.02 of the step, thr = mix(0.14, 0.012, sens).
    const float steps[] = {0.0f, 0.02f, 0.05f, 0.1f, 0.2f, 0.3f};
    const int n = int(std::size(steps));
    Image first(n * 4, 1), second(n * 4, 1);  // four pixels per step, as wide as the field
    for (int x = 0; x < n * 4; ++x) {
        first.set(x, 0, grey(0.3f));
        second.set(x, 0, grey(0.3f + steps[x / 4]));
    }
    for (float sens : {0.0f, 0.5f, 1.0f}) {
        allocate(n * 4, 4);
        ffglex::Texture input = makeTexture(first, GL_RGBA8);
        for (int frameIndex = 0; frameIndex < 3; ++frameIndex) run(input.id(), sens, 0.0f);
        updateTexture(input, second);
        run(input.id(), sens, 0.0f);
        const Image f = readTarget(motion_.newest());
        const float thr = 0.14f + (0.012f - 0.14f) * sens;
        for (int i = 0; i < n; ++i) {
            const float step = second.at(i * 4, 0, 0) - first.at(i * 4, 0, 0);
            const float expected = smoothstepRef(thr, thr * 2.5f + 0.02f, step);
            // The last luma comes back from half-float storage (spacing 2^-12 near 0.3);
            // the ramp's steepest slope, 1.5 / its width, multiplies that error.
            const float tolerance = 3e-3f + 1.5f / (thr * 1.5f + 0.02f) * 2.5e-4f;
            // Field texels 4i + 1 and 4i + 2 see only pixels of step i.
            EXPECT_NEAR(f.at(i * 4 + 2, 1, 1), expected, tolerance) << "sens " << sens << ", step " << steps[i];
            EXPECT_NEAR(f.at(i * 4 + 2, 1, 0), expected, tolerance) << "history = raw with decay 0";
        }
    }
}

// Drawn with the motion field, the mask field is the mask pass's, texel for texel, in every
// mask mode.
TEST_F(AnalysisMotionFieldTest, DrawsTheMaskFieldOfTheMaskPass) {
    an::MaskPass mask;
    ASSERT_TRUE(mask.compile());
    ffglex::RenderTarget alone;
    ASSERT_TRUE(alone.create(kW, kH, GL_RGBA16F));
    Image picture(kW * 2 + 3, kH * 2 + 1);  // not a multiple of the grid: filtered reads
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const float a = quantise8(float((x * 7 + y * 3) % 11) / 10.0f);
            const float luma = quantise8(float((x + y * 5) % 13) / 12.0f);
            picture.set(x, y, {luma * a, quantise8(0.5f) * a, (1 - luma) * a, a});
        }
    ffglex::Texture input = makeTexture(picture, GL_RGBA8);
    for (int mode : {0, 1, 2}) {
        const an::MaskUniforms uniforms{{0.9f, 0.8f}, {1.0f / kW, 1.0f / kH}, mode, 0.3f};
        mask.run(alone, input.id(), uniforms, quad_);
        ASSERT_TRUE(pass_.run(raw_, motion_, input.id(), uniforms, {0.5f, 0.9f}, quad_));
        const Image expected = readTarget(alone), drawn = readTarget(raw_);
        for (size_t i = 0; i < drawn.texels.size(); ++i)
            ASSERT_EQ(drawn.texels[i], expected.texels[i]) << "mode " << mode << ", value " << i;
    }
}

TEST_F(AnalysisMotionFieldTest, HistorySpreadsToItsNeighbours) {
    // After a jump confined to one texel, the next still frame averages it with its four
    // neighbours: hist = decay * (p.r / 2 + (sum of the four) / 8), a neighbour beyond the
    // border being the border texel. Spots inside, on a corner and on the opposite one.
    // By hand, the spot's own history after the still frame: inside it keeps half of its
    // own; on a corner two of its neighbours are itself, 0.9 (1/2 + 2/8).
    const struct {
        const char* name;
        int x, y;
        float spotAfter;
    } spots[] = {{"inside", 10, 8, 0.45f}, {"lower left corner", 0, 0, 0.675f},
                 {"upper right corner", kW - 1, kH - 1, 0.675f}};
    for (const auto& spot : spots) {
        allocate(kW, kH);
        Image base(kW, kH, grey(0.3f));
        Image spotted = base;
        spotted.set(spot.x, spot.y, grey(0.9f));
        for (int i = 0; i < 3; ++i) frame(base, 0.5f, 0.9f);
        const Image jump = frame(spotted, 0.5f, 0.9f);
        EXPECT_NEAR(jump.at(spot.x, spot.y, 0), 1.0f, kHalf) << spot.name;
        EXPECT_NEAR(jump.at(5, 5, 0), 0.0f, kHalf) << spot.name;
        const Image after = frame(spotted, 0.5f, 0.9f);
        auto history = [&](int x, int y) {
            return jump.at(std::clamp(x, 0, kW - 1), std::clamp(y, 0, kH - 1), 0);
        };
        for (int y = std::max(spot.y - 3, 0); y <= std::min(spot.y + 3, kH - 1); ++y)
            for (int x = std::max(spot.x - 3, 0); x <= std::min(spot.x + 3, kW - 1); ++x) {
                const float nb = 0.25f * (history(x + 1, y) + history(x - 1, y) + history(x, y + 1) + history(x, y - 1));
                const float expected = 0.9f * (0.5f * jump.at(x, y, 0) + 0.5f * nb);
                EXPECT_NEAR(after.at(x, y, 0), expected, kHalf) << spot.name << " " << x << "," << y;
            }
        EXPECT_NEAR(after.at(spot.x, spot.y, 0), spot.spotAfter, kHalf) << spot.name;
    }
}

// The reveal, driven as the frame drives it: the input stabilisation first, then the
// motion history comparing the two stabilised frames.
class AnalysisRevealTest : public AnalysisGlTest {
protected:
    static constexpr int kW = 16, kH = 16;

    void SetUp() override {
        AnalysisGlTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(stabilisation_.compile());
        ASSERT_TRUE(history_.compile());
        ASSERT_TRUE(makePair(stab_, kW, kH, GL_RGBA8));
        ASSERT_TRUE(makePair(reveal_, kW, kH, GL_RGBA8));
    }

    Image frame(const Image& picture, float decay = 0.9f) {
        ffglex::Texture input = makeTexture(picture, GL_RGBA8);
        stabilisation_.run(stab_, input.id(), true, an::stabilisationAmin(0.8f, 1.0f / 60.0f), quad_);
        history_.run(reveal_, stab_, an::revealThreshold(0.6f), decay, quad_);
        return readTarget(reveal_.newest());
    }

    an::InputStabilisationPass stabilisation_;
    an::MotionHistoryPass history_;
    ffglex::PingPong stab_;
    ffglex::PingPong reveal_;
};

// Raw reveal motion worked out on the CPU: changed points among the 3 x 3 (clamped at the
// border), smoothstep(2.5, 5, n).
float revealRawReference(const Image& current, const Image& previous, int x, int y, float thr) {
    int changed = 0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const Rgba c = current.at(x + i, y + j), p = previous.at(x + i, y + j);
            const float d = std::max(std::fabs(lumaOf(c) - lumaOf(p)), std::fabs(c[3] - p[3]) * 0.8f);
            if (d >= thr) ++changed;
        }
    return smoothstepRef(2.5f, 5.0f, float(changed));
}

TEST_F(AnalysisRevealTest, RejectsAnIsolatedPixelAndFiresOnABlock) {
    const Image still(kW, kH, grey(0.3f));
    Image moved = still;
    moved.set(3, 3, grey(0.9f));  // an isolated changed pixel
    for (int y = 9; y <= 11; ++y)
        for (int x = 9; x <= 11; ++x) moved.set(x, y, grey(0.9f));  // a 3 x 3 block
    for (int i = 0; i < 3; ++i) {
        expectUniform(frame(still), 1, 0.0f, k8Bit, "still raw");
    }
    const Image r = frame(moved);
    const float thr = an::revealThreshold(0.6f);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_NEAR(r.at(x, y, 1), quantise8(revealRawReference(moved, still, x, y, thr)), k8Bit) << x << "," << y;
    EXPECT_NEAR(r.at(3, 3, 1), 0.0f, k8Bit) << "isolated pixel";
    EXPECT_NEAR(r.at(10, 10, 1), 1.0f, k8Bit) << "block centre";
    EXPECT_NEAR(r.at(10, 10, 0), 1.0f, k8Bit) << "history takes the raw motion";
    EXPECT_NEAR(r.at(9, 9, 1), smoothstepRef(2.5f, 5.0f, 4.0f), k8Bit) << "block corner: 4 changed";
    EXPECT_NEAR(r.at(3, 3, 2), 0.0f, 0.0f);
    EXPECT_NEAR(r.at(3, 3, 3), 1.0f, 0.0f);

    // The next, unchanged frame: no raw motion; the history spreads and fades.
    const Image next = frame(moved, 0.9f);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            ASSERT_NEAR(next.at(x, y, 1), 0.0f, k8Bit) << x << "," << y;
            const float hb = 0.5f * r.at(x, y, 0) +
                             0.125f * (r.at(x + 2, y, 0) + r.at(x - 2, y, 0) + r.at(x, y + 2, 0) + r.at(x, y - 2, 0));
            ASSERT_NEAR(next.at(x, y, 0), hb * 0.9f, 2.0f * k8Bit) << x << "," << y;
        }
}

TEST_F(AnalysisRevealTest, WaitsForBothWarmUps) {
    const Image a(kW, kH, grey(0.2f)), b(kW, kH, grey(0.8f));
    // Every frame changes everything; raw motion may count from the third frame only.
    const float rawExpected[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        const Image r = frame(i % 2 ? b : a);
        EXPECT_NEAR(r.at(8, 8, 1), rawExpected[i], k8Bit) << "frame " << i + 1;
    }
    // A restart of the stabilisation alone holds the reveal back while the first copy is
    // compared with stale history; the second copy is compared with the first, both real.
    stab_.restartWarmUp();
    for (int i = 0; i < 3; ++i) {
        const Image r = frame(i % 2 ? a : b);
        EXPECT_NEAR(r.at(8, 8, 1), i < 1 ? 0.0f : 1.0f, k8Bit) << "frame " << i + 1 << " after the restart";
    }
}

}  // namespace
