// The mask pass and the separable blur on small synthetic pictures, against hand values
// and a CPU reference of the taps and kernels. Fields are half floats; 8-bit inputs are
// built from exact 8-bit values.
#include "analysis/analysis_values.h"
#include "analysis/mask_field_passes.h"
#include "test_analysis_support.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace fxtest::analysis;
namespace an = fx::analysis;

constexpr float kHalf = 2e-3f;  // half-float storage of values up to 1, plus filtering

class AnalysisMaskFieldTest : public AnalysisGlTest {
protected:
    void SetUp() override {
        AnalysisGlTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(mask_.compile());
        ASSERT_TRUE(blur_.compile());
    }

    // The field of a picture: mask pass into `raw`, then the blur (a first frame: no
    // smoothing over time).
    Image field(const Image& picture, int fieldWidth, int fieldHeight, int maskMode, float lumaKey = 0.12f,
                an::Vec2 maxUV = {1.0f, 1.0f}) {
        ffglex::Texture input = makeTexture(picture, GL_RGBA8);
        ffglex::RenderTarget raw;
        ffglex::PingPong blurred;
        EXPECT_TRUE(raw.create(fieldWidth, fieldHeight, GL_RGBA16F));
        EXPECT_TRUE(makePair(blurred, fieldWidth, fieldHeight, GL_RGBA16F));
        const an::Vec2 texel{1.0f / float(fieldWidth), 1.0f / float(fieldHeight)};
        mask_.run(raw, input.id(), {maxUV, texel, maskMode, lumaKey}, quad_);
        blur_.run(raw, blurred, 1.0f, quad_);
        return readTarget(blurred.newest());
    }

    an::MaskPass mask_;
    an::BlurSmoothingPass blur_;
};

Rgba grey(float luma, float alpha = 1.0f) { return {luma * alpha, luma * alpha, luma * alpha, alpha}; }

TEST_F(AnalysisMaskFieldTest, UniformPicturesGiveTheMaskOfTheirMode) {
    const struct {
        const char* name;
        Rgba colour;  // premultiplied
        int maskMode;
        float mask;
        float lumaAlpha;
        float lumaKey = 0.12f;
    } cases[] = {
        {"opaque, alpha mode", grey(0.4f), 0, 1.0f, 0.4f},
        {"opaque, full frame", grey(0.4f), 2, 1.0f, 0.4f},
        {"transparent, full frame", grey(0.0f, 0.0f), 2, 1.0f, 0.0f},
        {"dark, full frame", grey(0.0f), 2, 1.0f, 0.0f},
        {"transparent, alpha mode", grey(0.0f, 0.0f), 0, 0.0f, 0.0f},
        {"transparent, luma key", grey(0.0f, 0.0f), 1, 0.0f, 0.0f},
        {"luma 0.2 over the key 0.12", grey(0.2f), 1, 1.0f, 0.2f},
        {"luma 0.05 under the key 0.12", grey(0.05f), 1, 0.0f, 0.05f},
        {"luma at the key: the middle of the ramp", grey(0.12f), 1, 0.5f, quantise8(0.12f), quantise8(0.12f)},
        {"half alpha, alpha mode", grey(0.6f, 0.6f), 0, 0.6f, 0.36f},
        {"half alpha keys on straight luma", grey(0.6f, 0.6f), 1, 1.0f, 0.36f},
        {"an unknown mode counts as alpha", grey(0.6f, 0.6f), 3, 0.6f, 0.36f},
        {"coloured: luma weights 0.299 0.587 0.114", {0.4f, 0.2f, 0.6f, 1.0f}, 0, 1.0f, 0.3056f},
    };
    for (const auto& c : cases) {
        Rgba exact8 = c.colour;
        for (float& v : exact8) v = quantise8(v);
        const Image result = field(Image(12, 6, exact8), 24, 16, c.maskMode, c.lumaKey);
        for (int y = 0; y < result.height; ++y)
            for (int x = 0; x < result.width; ++x) {
                const Rgba t = result.at(x, y);
                ASSERT_NEAR(t[0], c.mask, kHalf) << c.name << " r at " << x << "," << y;
                ASSERT_NEAR(t[1], c.mask, kHalf) << c.name << " g";
                ASSERT_NEAR(t[2], c.mask, kHalf) << c.name << " b";
                ASSERT_NEAR(t[3], c.lumaAlpha, 4e-3f) << c.name << " a";
            }
    }
}

// CPU reference of the mask pass in alpha mode: four bilinear taps a quarter texel from
// the texel centre, mapped through maxUV.
Rgba maskReference(const Image& picture, int fx, int fy, int fieldWidth, int fieldHeight, an::Vec2 maxUV) {
    float m = 0, l = 0;
    for (float dy : {-0.25f, 0.25f})
        for (float dx : {-0.25f, 0.25f}) {
            const float u = std::clamp((float(fx) + 0.5f + dx) / float(fieldWidth), 0.0f, 1.0f) * maxUV.x;
            const float v = std::clamp((float(fy) + 0.5f + dy) / float(fieldHeight), 0.0f, 1.0f) * maxUV.y;
            const Rgba c = bilinear(picture, u, v);
            const float a = c[3];
            const Rgba straight = a > 1e-4f ? Rgba{c[0] / a, c[1] / a, c[2] / a, 1} : Rgba{0, 0, 0, 1};
            m += a;
            l += lumaOf(straight) * a;
        }
    return {m / 4, 0, 0, l / 4};
}

TEST_F(AnalysisMaskFieldTest, SupersamplesThePictureInsideTheInputTexture) {
    // A 40 x 20 texture whose picture is the lower-left 30 x 15; the rest is a bright
    // opaque border the field must not see except by filtering at the picture's edge.
    const int tw = 40, th = 20;
    Image picture(tw, th, Rgba{1, 1, 1, 1});
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 30; ++x) {
            const float a = quantise8(float((x * 7 + y * 3) % 11) / 10.0f);
            const float l = quantise8(float((x + 2 * y) % 5) / 4.0f);
            picture.set(x, y, {quantise8(l * a), quantise8(l * a * 0.5f), 0, a});
        }
    const an::Vec2 maxUV{30.0f / tw, 15.0f / th};
    const int fw = 48, fh = 24;
    ffglex::Texture input = makeTexture(picture, GL_RGBA8);
    ffglex::RenderTarget raw;
    ASSERT_TRUE(raw.create(fw, fh, GL_RGBA16F));
    mask_.run(raw, input.id(), {maxUV, {1.0f / fw, 1.0f / fh}, 0, 0.12f}, quad_);
    const Image result = readTarget(raw);
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) {
            const Rgba expected = maskReference(picture, x, y, fw, fh, maxUV);
            ASSERT_NEAR(result.at(x, y, 0), expected[0], 6e-3f) << x << "," << y;
            ASSERT_NEAR(result.at(x, y, 1), 0.0f, 1e-6f);
            ASSERT_NEAR(result.at(x, y, 2), 0.0f, 1e-6f);
            ASSERT_NEAR(result.at(x, y, 3), expected[3], 6e-3f) << x << "," << y;
        }
}

// The separable kernels of the blur on one row of r (the blur along y of a field constant
// in y changes nothing).
float smallBlurReference(const Image& f, int x, int y) {
    float sum = 0, weights = 0;
    for (int i = -4; i <= 4; ++i) {
        const float w = std::exp(-float(i * i) / 8.0f);
        sum += w * f.at(x + i, y, 0);
        weights += w;
    }
    return sum / weights;
}
float largeBlurReference(const Image& f, int x, int y) {
    float sum = 0, weights = 0;
    for (int i = -7; i <= 7; ++i) {
        const float w = std::exp(-float(i * i) / 32.0f);
        sum += w * f.at(x + 3 * i, y, 0);
        weights += w;
    }
    return sum / weights;
}

TEST_F(AnalysisMaskFieldTest, BlurRampsStayWithinTheirReachOfTheLumaKeyBoundary) {
    // Left part luma 0.2 (keyed in), right part 0.05 (keyed out); the boundary runs along y.
    Image picture(48, 8, grey(quantise8(0.05f)));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 20; ++x) picture.set(x, y, grey(quantise8(0.2f)));
    const Image f = field(picture, 240, 16, 1, 0.12f);

    const int y = 8;
    int firstMixed = -1, lastMixed = -1;  // the texels where the mask is between 0 and 1
    for (int x = 0; x < f.width; ++x) {
        const float r = f.at(x, y, 0);
        if (r > kHalf && r < 1 - kHalf) {
            if (firstMixed < 0) firstMixed = x;
            lastMixed = x;
        }
    }
    ASSERT_GE(firstMixed, 90);
    ASSERT_LE(lastMixed, 110);
    for (int x = 0; x < f.width; ++x) {
        EXPECT_NEAR(f.at(x, y, 1), smallBlurReference(f, x, y), kHalf) << "g at " << x;
        EXPECT_NEAR(f.at(x, y, 2), largeBlurReference(f, x, y), kHalf) << "b at " << x;
        const float far = x < firstMixed ? 1.0f : 0.0f;
        int distance = 0;
        if (x < firstMixed) distance = firstMixed - x;
        if (x > lastMixed) distance = x - lastMixed;
        if (distance > 4) {
            EXPECT_NEAR(f.at(x, y, 1), far, kHalf) << "g reaches beyond 4 texels at " << x;
        }
        if (distance > 21) {
            EXPECT_NEAR(f.at(x, y, 2), far, kHalf) << "b reaches beyond 21 texels at " << x;
        }
        if (distance >= 1 && distance <= 3) {
            EXPECT_GT(std::fabs(f.at(x, y, 1) - far), 0.01f) << "g should ramp at " << x;
        }
        if (distance >= 1 && distance <= 18) {
            EXPECT_GT(std::fabs(f.at(x, y, 2) - far), 0.01f) << "b should ramp at " << x;
        }
    }
    // The blur leaves the mask and the luma alone, and is the same on every row.
    for (int row = 0; row < f.height; ++row)
        for (int x = 0; x < f.width; ++x)
            for (int channel = 0; channel < 4; ++channel)
                ASSERT_NEAR(f.at(x, row, channel), f.at(x, y, channel), kHalf) << x << "," << row;
}

// One blur of the mask (r) along both axes, worked out on the CPU: along x, then along y,
// each tap clamped to the grid; `stride` 1 with radius 4 is the small blur, 3 with 7 the
// large one.
Image separableReference(const Image& f, int radius, int stride, float spread) {
    auto blur = [&](const Image& in, int channel, bool alongX) {
        Image out(in.width, in.height);
        for (int y = 0; y < in.height; ++y)
            for (int x = 0; x < in.width; ++x) {
                float sum = 0, weights = 0;
                for (int i = -radius; i <= radius; ++i) {
                    const float w = std::exp(-float(i * i) / spread);
                    const int tx = alongX ? std::clamp(x + stride * i, 0, in.width - 1) : x;
                    const int ty = alongX ? y : std::clamp(y + stride * i, 0, in.height - 1);
                    sum += w * in.at(tx, ty, channel);
                    weights += w;
                }
                out.set(x, y, {sum / weights, 0, 0, 0});
            }
        return out;
    };
    return blur(blur(f, 0, true), 0, false);
}

// Both blurs at every texel of grids of any width (the passes work on four texels of a
// row at once), against the CPU reference.
TEST_F(AnalysisMaskFieldTest, BlursFollowTheirKernelsAtEveryTexelOfAnyGrid) {
    const struct {
        int width, height;
    } grids[] = {{37, 11}, {5, 3}, {64, 9}, {1, 1}};
    for (const auto& grid : grids) {
        // A soft disc off centre and a bar: structure along both axes and at the borders.
        Image picture(grid.width * 2, grid.height * 2);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const float d =
                    std::hypot(float(x) - 0.3f * float(picture.width), float(y) - 0.6f * float(picture.height));
                const float disc = std::clamp(1.0f - d / (0.3f * float(picture.width) + 1.0f), 0.0f, 1.0f);
                const float a = quantise8(std::max(disc, x % 7 == 0 ? 0.5f : 0.0f));
                picture.set(x, y, {a, a, a, a});
            }
        const Image f = field(picture, grid.width, grid.height, 0);
        const Image small = separableReference(f, 4, 1, 8.0f), large = separableReference(f, 7, 3, 32.0f);
        const std::string where = std::to_string(grid.width) + "x" + std::to_string(grid.height) + " at ";
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                // Each axis stores a half float: two roundings.
                ASSERT_NEAR(f.at(x, y, 1), small.at(x, y, 0), 2 * kHalf) << where << x << "," << y << " (g)";
                ASSERT_NEAR(f.at(x, y, 2), large.at(x, y, 0), 2 * kHalf) << where << x << "," << y << " (b)";
            }
    }
}

TEST_F(AnalysisMaskFieldTest, WhiteSquareIsFullAtItsCentreAndHalfAtItsEdge) {
    // A 64 x 64 texel white square on black, luma key mode, field and picture 128 x 96.
    const int w = 128, h = 96;
    Image picture(w, h, grey(0.0f));
    for (int y = 16; y < 80; ++y)
        for (int x = 32; x < 96; ++x) picture.set(x, y, grey(1.0f));
    const Image f = field(picture, w, h, 1, 0.12f);
    const Rgba centre = f.at(64, 48);
    EXPECT_NEAR(centre[0], 1.0f, kHalf);
    EXPECT_NEAR(centre[1], 1.0f, kHalf);
    EXPECT_NEAR(centre[2], 1.0f, 5e-3f);
    // The drawn edge lies between texels 31 and 32 (left) and 15 and 16 (bottom). The
    // keyed edge sits up to half a texel outside it (a supersample tap a quarter texel out
    // already filters in enough white to pass the key), which the large blur's slope of
    // about 0.033 per texel turns into a few hundredths.
    const float leftEdge = 0.5f * (f.at(31, 48, 2) + f.at(32, 48, 2));
    const float bottomEdge = 0.5f * (f.at(64, 15, 2) + f.at(64, 16, 2));
    EXPECT_NEAR(leftEdge, 0.5f, 0.035f);
    EXPECT_NEAR(bottomEdge, 0.5f, 0.035f);
    // At a corner both axes halve it.
    const float corner = 0.25f * (f.at(31, 15, 2) + f.at(32, 15, 2) + f.at(31, 16, 2) + f.at(32, 16, 2));
    EXPECT_NEAR(corner, 0.25f, 0.035f);
}

}  // namespace
