// The field slopes pass against the mask field's differences worked out on the CPU, and
// its results, filtered as the 3D looks read them (through the target's border), against
// the differences of two filtered field reads, as the looks took them before: inside the
// grid and right up to its edges. Likewise the large blur's pairs against the blur read
// 1.5 texels either side.
#include "analysis/field_slopes_pass.h"
#include "test_analysis_support.h"

#include <cmath>
#include <vector>

namespace {

using namespace fxtest::analysis;
namespace an = fx::analysis;

constexpr float kPi = 3.14159265f;

float height(const Rgba& f) { return 0.65f * f[2] + 0.35f * f[1]; }

class FieldSlopesTest : public AnalysisGlTest {
protected:
    // A field whose four channels vary differently in x and y, stored as half floats.
    void SetUp() override {
        AnalysisGlTest::SetUp();
        if (HasFatalFailure()) return;
        Image source(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const float u = (float(x) + 0.5f) / kWidth, v = (float(y) + 0.5f) / kHeight;
                source.set(x, y, {0.5f + 0.5f * std::sin(2 * kPi * 2 * u) * v, u * u, 0.3f + 0.6f * v * u,
                                  0.2f + 0.4f * std::cos(2 * kPi * 3 * v)});
            }
        fieldTexture_ = makeTexture(source, GL_RGBA16F);
        field_ = Image(kWidth, kHeight, fxtest::readTexture(fieldTexture_.id(), kWidth, kHeight));
        ASSERT_TRUE(pass_.compile());
        ASSERT_TRUE(heightAndLuma_.create(kWidth + 2, kHeight + 2, GL_RGBA32F));
        ASSERT_TRUE(mask_.create(kWidth + 2, kHeight + 2, GL_RG32F));
        ASSERT_TRUE(blurPairs_.create(kWidth + 2, kHeight + 2, GL_RGBA32F));
        ASSERT_TRUE(pass_.run(heightAndLuma_, mask_, blurPairs_, fieldTexture_.id(), quad_));
        slopes_ = readTarget(heightAndLuma_);
        maskSlopes_ = readTarget(mask_);
        pairs_ = readTarget(blurPairs_);
    }

    static constexpr int kWidth = 48, kHeight = 20;
    an::FieldSlopesPass pass_;
    ffglex::Texture fieldTexture_;
    Image field_;  // the field's texels as stored
    ffglex::RenderTarget heightAndLuma_, mask_, blurPairs_;
    Image slopes_, maskSlopes_;  // texel (x + 1, y + 1) for field texel (x, y)
    Image pairs_;                // texel (x + 2, y + 2) for field texel (x, y)
};

TEST_F(FieldSlopesTest, EachTexelHoldsTheDifferencesTwoTexelsEachSide) {
    // The border too: field texels -1 and kWidth (kHeight).
    const FieldSlopes expected = fieldSlopesOf(field_);
    for (int y = 0; y < kHeight + 2; ++y)
        for (int x = 0; x < kWidth + 2; ++x) {
            for (int c = 0; c < 4; ++c)
                ASSERT_NEAR(slopes_.at(x, y, c), expected.heightAndLuma.at(x, y, c), 1e-6f) << x << "," << y << " " << c;
            for (int c = 0; c < 2; ++c)
                ASSERT_NEAR(maskSlopes_.at(x, y, c), expected.mask.at(x, y, c), 1e-6f) << x << "," << y << " " << c;
        }
}

TEST_F(FieldSlopesTest, EachPairTexelHoldsTheBlursSumAndDifferenceThreeTexelsApart) {
    // The border too: field texels -2 and -1, whose texels are clamped to the edge.
    for (int y = -2; y < kHeight; ++y)
        for (int x = -2; x < kWidth; ++x) {
            const float b = field_.at(x, y, 2), bx = field_.at(x + 3, y, 2), by = field_.at(x, y + 3, 2);
            const float expected[] = {bx + b, bx - b, by + b, by - b};
            for (int c = 0; c < 4; ++c)
                ASSERT_NEAR(pairs_.at(x + 2, y + 2, c), expected[c], 1e-6f) << x << "," << y << " " << c;
        }
}

TEST_F(FieldSlopesTest, FilteredPairsGiveTheBlurReadOneAndAHalfTexelsEitherSide) {
    const float ex = 1.5f / kWidth, ey = 1.5f / kHeight;
    auto blur = [&](float u, float v) { return bilinear(field_, std::clamp(u, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f))[2]; };
    // The look's reads: half a texel before the slopes' position along the axis, one after
    // across it.
    const float tu = 1.0f / (kWidth + 2), tv = 1.0f / (kHeight + 2);
    for (float u = 0.003f; u < 1.0f; u += 0.0217f)
        for (float v = 0.004f; v < 1.0f; v += 0.0371f) {
            const float su = (u * kWidth + 1) * tu, sv = (v * kHeight + 1) * tv;
            const Rgba x = bilinear(pairs_, su - 0.5f * tu, sv + tv), y = bilinear(pairs_, su + tu, sv - 0.5f * tv);
            const float got[] = {0.5f * (x[0] + x[1]), 0.5f * (x[0] - x[1]), 0.5f * (y[2] + y[3]), 0.5f * (y[2] - y[3])};
            const float expected[] = {blur(u + ex, v), blur(u - ex, v), blur(u, v + ey), blur(u, v - ey)};
            for (int c = 0; c < 4; ++c) ASSERT_NEAR(got[c], expected[c], 2e-6f) << u << "," << v << " " << c;
        }
}

TEST_F(FieldSlopesTest, FilteredSlopesAreTheDifferencesOfFilteredFieldReads) {
    const float ex = 2.0f / kWidth, ey = 2.0f / kHeight;
    auto read = [&](float u, float v) { return bilinear(field_, std::clamp(u, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f)); };
    // Points between texel centres, the outermost within half a texel of every edge, where
    // the border takes part.
    for (float u = 0.003f; u < 1.0f; u += 0.0217f)
        for (float v = 0.004f; v < 1.0f; v += 0.0371f) {
            const Rgba x1 = read(u + ex, v), x0 = read(u - ex, v), y1 = read(u, v + ey), y0 = read(u, v - ey);
            const float su = (u * kWidth + 1) / (kWidth + 2), sv = (v * kHeight + 1) / (kHeight + 2);
            const Rgba s = bilinear(slopes_, su, sv), m = bilinear(maskSlopes_, su, sv);
            const float expected[] = {height(x1) - height(x0), height(y1) - height(y0), x1[3] - x0[3], y1[3] - y0[3],
                                      x1[0] - x0[0], y1[0] - y0[0]};
            const float got[] = {s[0], s[1], s[2], s[3], m[0], m[1]};
            for (int c = 0; c < 6; ++c) ASSERT_NEAR(got[c], expected[c], 2e-6f) << u << "," << v << " " << c;
        }
}

TEST_F(FieldSlopesTest, DrawsNothingIntoTargetsOfUnequalSize) {
    ffglex::RenderTarget small;
    ASSERT_TRUE(small.create(kWidth / 2, kHeight + 2, GL_RG32F));
    EXPECT_FALSE(pass_.run(heightAndLuma_, small, blurPairs_, fieldTexture_.id(), quad_));
    EXPECT_FALSE(pass_.run(heightAndLuma_, mask_, small, fieldTexture_.id(), quad_));
    an::FieldSlopesPass uncompiled;
    EXPECT_FALSE(uncompiled.run(heightAndLuma_, mask_, blurPairs_, fieldTexture_.id(), quad_));
}

}  // namespace
