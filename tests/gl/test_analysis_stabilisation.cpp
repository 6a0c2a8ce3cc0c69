// The input stabilisation (8-bit, at input size) and the mask-field stabilisation (half
// float, field grid), frame by frame on small synthetic inputs: for the input each pixel
// is its own case, the mask field's cases are uniform fields. Values are compared with the
// filter worked out on the CPU from what the previous frame actually stored.
#include "analysis/analysis_values.h"
#include "analysis/mask_field_passes.h"
#include "analysis/stabilisation_passes.h"
#include "test_analysis_support.h"

#include <vector>

namespace {

using namespace fxtest::analysis;
namespace an = fx::analysis;

constexpr float k8Bit = 1.5f / 255.0f;  // one rounding of the target plus one of the input

class AnalysisStabilisationTest : public AnalysisGlTest {
protected:
    void SetUp() override {
        AnalysisGlTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(input_.compile());
        ASSERT_TRUE(blur_.compile());
    }

    // One input frame through the stabilisation; returns what it stored. `texels`: the
    // variant that reads each pixel's own texels (the input as large as the targets).
    Image stabilise(ffglex::PingPong& stab, const Image& frame, float amin, bool texels = true) {
        ffglex::Texture host = makeTexture(frame, GL_RGBA8);
        const GLuint picture = input_.run(stab, host.id(), texels, amin, quad_);
        EXPECT_EQ(picture, stab.newest().texture());
        return readTarget(stab.newest());
    }

    an::InputStabilisationPass input_;
    an::BlurSmoothingPass blur_;  // ends with the mask field's smoothing
};

// A premultiplied pixel from a straight colour and an alpha, both exact 8-bit values.
Rgba pixel(Rgba straight, float alpha) {
    const float a = quantise8(alpha);
    return {quantise8(straight[0] * a), quantise8(straight[1] * a), quantise8(straight[2] * a), a};
}

// The input stabilisation worked out on the CPU from the stored previous pixel.
Rgba stabilisedReference(const Rgba& c, const Rgba& p, float amin) {
    const float k = std::clamp(amin + smoothstepRef(0.1f, 0.45f, std::fabs(c[3] - p[3])), 0.0f, 1.0f);
    const float a = p[3] + (c[3] - p[3]) * k;
    Rgba straight{0, 0, 0, 0};
    if (c[3] > 0.02f) straight = {c[0] / c[3], c[1] / c[3], c[2] / c[3], 0};
    else if (p[3] > 1e-3f) straight = {p[0] / p[3], p[1] / p[3], p[2] / p[3], 0};
    return {straight[0] * a, straight[1] * a, straight[2] * a, a};
}

TEST_F(AnalysisStabilisationTest, FirstTwoFramesAfterAStartAreCopies) {
    const Image first(4, 2, pixel({0.9f, 0.5f, 0.1f}, 0.8f));
    const Image second(4, 2, pixel({0.2f, 0.4f, 0.6f}, 0.55f));
    const Image third(4, 2, pixel({0.2f, 0.4f, 0.6f}, 0.6f));
    const float amin = an::stabilisationAmin(0.8f, 1.0f / 60.0f);
    for (int start = 0; start < 2; ++start) {  // at allocation, and after a restart
        ffglex::PingPong stab;
        ASSERT_TRUE(makePair(stab, 4, 2, GL_RGBA8));
        if (start == 1) {  // a settled history unlike the next frames, then a restart
            for (int frame = 0; frame < 3; ++frame) stabilise(stab, third, amin);
            stab.restartWarmUp();
        }
        for (const Image* frame : {&first, &second}) {
            const Image stored = stabilise(stab, *frame, amin);
            for (size_t i = 0; i < stored.texels.size(); ++i)
                ASSERT_NEAR(stored.texels[i], frame->texels[i], k8Bit) << "start " << start;
        }
        // The third frame is smoothed: an alpha step of 0.05 moves by amin of it.
        const Image previous = readTarget(stab.newest());
        const Image stored = stabilise(stab, third, amin);
        const Rgba expected = stabilisedReference(third.at(0, 0), previous.at(0, 0), amin);
        EXPECT_NEAR(stored.at(0, 0, 3), expected[3], k8Bit) << "start " << start;
        EXPECT_LT(stored.at(0, 0, 3), third.at(0, 0, 3) - 0.02f) << "start " << start;
    }
}

TEST_F(AnalysisStabilisationTest, AlphaFollowsAminAndLetsLargeChangesThrough) {
    const Rgba colour{0.8f, 0.3f, 0.5f, 0};
    const struct {
        const char* name;
        float from, to;  // alpha of the settled picture, alpha of the new frame
    } pixels[] = {
        {"flicker of 0.1 moves by amin", 0.6f, 0.7f},
        {"flicker down", 0.7f, 0.6f},
        {"change of 0.25: partly through", 0.4f, 0.65f},
        {"jump of 0.45 passes in one frame", 0.2f, 0.65f},
        {"jump down of 0.8", 0.9f, 0.1f},
        {"vanishing pixel keeps its last colour", 0.1f, 0.0f},
        {"nearly vanished (alpha <= 0.02) too", 0.3f, 0.015f},
        {"appearing pixel takes its colour", 0.0f, 0.06f},
        {"steady", 0.5f, 0.5f},
    };
    const int n = int(std::size(pixels));
    Image settled(n, 1), next(n, 1);
    for (int i = 0; i < n; ++i) {
        settled.set(i, 0, pixel(colour, pixels[i].from));
        next.set(i, 0, pixel(colour, pixels[i].to));
    }
    const struct {
        const char* name;
        float dt;
        float amin;
    } rates[] = {{"60 fps", 1.0f / 60.0f, 0.28f}, {"30 fps", 1.0f / 30.0f, 0.4816f}};
    for (const bool texels : {true, false}) {
        for (const auto& rate : rates) {
            SCOPED_TRACE(texels ? "own texels" : "filtered");
            const float amin = an::stabilisationAmin(0.8f, rate.dt);
            ASSERT_NEAR(amin, rate.amin, 1e-4f) << rate.name;
            ffglex::PingPong stab;
            ASSERT_TRUE(makePair(stab, n, 1, GL_RGBA8));
            for (int frame = 0; frame < 4; ++frame) stabilise(stab, settled, amin, texels);
            const Image previous = readTarget(stab.newest());
            const Image stored = stabilise(stab, next, amin, texels);
            for (int i = 0; i < n; ++i) {
                const Rgba expected = stabilisedReference(next.at(i, 0), previous.at(i, 0), amin);
                for (int c = 0; c < 4; ++c)
                    EXPECT_NEAR(stored.at(i, 0, c), expected[size_t(c)], 2.5f / 255.0f)
                        << rate.name << ": " << pixels[i].name << ", channel " << c;
            }
            // The hand values behind the reference.
            EXPECT_NEAR(stored.at(0, 0, 3), quantise8(0.6f) + (quantise8(0.7f) - quantise8(0.6f)) * amin, k8Bit)
                << rate.name;
            EXPECT_NEAR(stored.at(3, 0, 3), quantise8(0.65f), k8Bit) << rate.name;
            EXPECT_NEAR(stored.at(5, 0, 3), quantise8(0.1f) * (1 - amin), k8Bit) << rate.name;
            EXPECT_GT(stored.at(5, 0, 0), 2.0f * stored.at(5, 0, 1))
                << rate.name << ": the colour is kept, not black";
        }
    }
}

// The mask field's smoothing over time is the last step of its blur. On uniform fields the
// blurs equal the mask, so r, g and b follow the mask's change and a follows its own.
void fillTarget(const ffglex::RenderTarget& target, float mask, float lumaAlpha) {
    ffglex::ScopedFBOBinding bound(target.framebuffer());
    glClearColor(mask, 0.0f, 0.0f, lumaAlpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Three frames of `before` (the warm-up, then one smoothed frame), then one of `after`;
// returns what the last stored.
Image smoothedField(an::BlurSmoothingPass& pass, const Rgba& before, const Rgba& after, float amin,
                    const ffglex::Quad& quad, int* warmUpLeft = nullptr) {
    const int w = 8, h = 4;
    ffglex::RenderTarget raw;
    ffglex::PingPong field;
    EXPECT_TRUE(raw.create(w, h, GL_RGBA16F));
    EXPECT_TRUE(makePair(field, w, h, GL_RGBA16F));
    fillTarget(raw, before[0], before[3]);
    for (int frame = 0; frame < 3; ++frame) pass.run(raw, field, amin, quad);
    if (warmUpLeft) *warmUpLeft = field.warmUp();
    fillTarget(raw, after[0], after[3]);
    pass.run(raw, field, amin, quad);
    return readTarget(field.newest());
}

TEST_F(AnalysisStabilisationTest, MaskFieldSmoothingPerChannel) {
    // (mask, luma x alpha) before and after: a small flicker of the mask (moves by amin)
    // with a medium change of the luma, then a large change of the mask (passes at once)
    // with none of the luma.
    const struct {
        const char* name;
        Rgba before, after;
    } changes[] = {
        {"flicker, medium", {0.50f, 0, 0, 0.20f}, {0.55f, 0, 0, 0.40f}},
        {"large, none", {0.90f, 0, 0, 0.30f}, {0.40f, 0, 0, 0.30f}},
    };
    const struct {
        const char* name;
        float edgeSmooth;
    } settings[] = {{"Edge_Smooth 0.8", 0.8f}, {"Edge_Smooth off: a copy", 0.0f}};
    for (const auto& setting : settings) {
        const float amin = an::maskFieldAmin(setting.edgeSmooth, 1.0f / 60.0f);
        for (const auto& change : changes) {
            int warmUpLeft = -1;
            const Image stored = smoothedField(blur_, change.before, change.after, amin, quad_, &warmUpLeft);
            EXPECT_EQ(warmUpLeft, 0);
            for (int c = 0; c < 4; ++c) {
                const int source = c == 3 ? 3 : 0;  // g and b are the mask's blurs
                const float p = change.before[source], x = change.after[source];
                const float k = std::clamp(amin + smoothstepRef(0.06f, 0.35f, std::fabs(x - p)), 0.0f, 1.0f);
                EXPECT_NEAR(stored.at(3, 2, c), p + (x - p) * k, 2e-3f)
                    << setting.name << ", " << change.name << ", channel " << c;
            }
        }
    }
    // By hand at 60 fps, Edge_Smooth 0.8 (amin 0.28): the flicker moves by amin, the large
    // change passes.
    const float amin = an::maskFieldAmin(0.8f, 1.0f / 60.0f);
    EXPECT_NEAR(smoothedField(blur_, changes[0].before, changes[0].after, amin, quad_).at(0, 0, 0),
                0.5f + 0.05f * 0.28f, 2e-3f);
    EXPECT_NEAR(smoothedField(blur_, changes[1].before, changes[1].after, amin, quad_).at(0, 0, 2), 0.40f, 2e-3f);
}

TEST_F(AnalysisStabilisationTest, MaskFieldWarmUpCopiesThenSmooths) {
    ffglex::RenderTarget raw;
    ffglex::PingPong field;
    ASSERT_TRUE(raw.create(4, 1, GL_RGBA16F));
    ASSERT_TRUE(makePair(field, 4, 1, GL_RGBA16F));
    const float amin = an::maskFieldAmin(0.8f, 1.0f / 60.0f);
    // Frames a, b are copies; the third (a again) moves from b by amin only.
    fillTarget(raw, 0.2f, 0.2f);
    blur_.run(raw, field, amin, quad_);
    EXPECT_NEAR(readTarget(field.newest()).at(0, 0, 0), 0.2f, 1e-3f);
    fillTarget(raw, 0.25f, 0.25f);
    blur_.run(raw, field, amin, quad_);
    EXPECT_NEAR(readTarget(field.newest()).at(0, 0, 0), 0.25f, 1e-3f);
    fillTarget(raw, 0.2f, 0.2f);
    blur_.run(raw, field, amin, quad_);
    EXPECT_NEAR(readTarget(field.newest()).at(0, 0, 0), 0.25f - 0.05f * 0.28f, 1e-3f);
}

}  // namespace
