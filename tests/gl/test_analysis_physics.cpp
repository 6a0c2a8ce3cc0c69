// Body physics driven as the frame drives it: synthetic frames through the input
// stabilisation, the mask and blur passes and the mask-field smoothing, then the two
// physics stages, compared with the known motion of the picture; and the inertia
// low-pass against a CPU reference.
#include "analysis/analysis_values.h"
#include "analysis/mask_field_passes.h"
#include "analysis/physics_passes.h"
#include "analysis/stabilisation_passes.h"
#include "test_analysis_support.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace fxtest::analysis;
namespace an = fx::analysis;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kPi = 3.14159265f;

// The analysis chain on a 480 x 64 field grid (the fixed width; a wide viewport) from an
// input of the same size, so a picture moved by whole pixels moves by whole texels.
class AnalysisPhysicsTest : public AnalysisGlTest {
protected:
    static constexpr int kW = 480, kH = 64;
    static constexpr float kHalfSize = 20.0f;  // the square is 40 texels wide
    static constexpr float kTexelsPerFrame = 1.0f;
    static constexpr float kSpeed = kTexelsPerFrame / kDt / kW;  // uv per second along x: 0.125

    void SetUp() override {
        AnalysisGlTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(stabilisation_.compile());
        ASSERT_TRUE(mask_.compile());
        ASSERT_TRUE(blur_.compile());
        ASSERT_TRUE(physics_.compile());
        allocate();
    }

    // As the field targets are allocated: physics pairs cleared, all warm-ups at 2.
    void allocate() {
        ASSERT_TRUE(makePair(stab_, kW, kH, GL_RGBA8));
        ASSERT_TRUE(raw_.create(kW, kH, GL_RGBA16F));
        ASSERT_TRUE(makePair(maskField_, kW, kH, GL_RGBA16F));
        ASSERT_TRUE(makePair(physV_, kW, kH, GL_RGBA16F));
        ASSERT_TRUE(makePair(phys_, kW, kH, GL_RGBA16F));
        input_ = makeTexture(Image(kW, kH), GL_RGBA8);
    }

    // One frame of the analysis at 60 fps with "Edge_Smooth" 0.8; returns the new
    // physField.
    Image frame(const Image& picture, float inertia = 1.0f) {
        updateTexture(input_, picture);
        const GLuint framePicture =
            stabilisation_.run(stab_, input_.id(), true, an::stabilisationAmin(0.8f, kDt), quad_);
        const an::Vec2 texel{1.0f / kW, 1.0f / kH};
        mask_.run(raw_, framePicture, {{1, 1}, texel, 0, 0.12f}, quad_);
        blur_.run(raw_, maskField_, an::maskFieldAmin(0.8f, kDt), quad_);
        physics_.run(physV_, phys_, maskField_.newest().texture(), {texel, kDt, inertia}, quad_);
        EXPECT_EQ(physV_.index(), phys_.index());
        return readTarget(phys_.newest());
    }

    // A white square whose alpha ramps over 6 texels at each edge; centre in texels.
    static Image square(float centreX, float centreY) {
        Image picture(kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const float ax = std::clamp((kHalfSize - std::fabs(float(x) + 0.5f - centreX)) / 6.0f + 0.5f, 0.0f, 1.0f);
                const float ay = std::clamp((kHalfSize - std::fabs(float(y) + 0.5f - centreY)) / 6.0f + 0.5f, 0.0f, 1.0f);
                const float a = quantise8(ax * ay);
                picture.set(x, y, {a, a, a, a});
            }
        return picture;
    }

    an::InputStabilisationPass stabilisation_;
    an::MaskPass mask_;
    an::BlurSmoothingPass blur_;
    an::BodyPhysicsPass physics_;
    ffglex::Texture input_;
    ffglex::PingPong stab_, maskField_, physV_, phys_;
    ffglex::RenderTarget raw_;
};

float maxAbs(const Image& image, int channel) {
    float m = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) m = std::max(m, std::fabs(image.at(x, y, channel)));
    return m;
}

TEST_F(AnalysisPhysicsTest, MovingSquareGivesItsVelocityAtItsEdges) {
    const struct {
        const char* name;
        int dx, dy;  // texels per frame
        float startX, startY;
        float inertia;
    } cases[] = {
        {"right", 1, 0, 150, 32, 1.0f},
        {"left", -1, 0, 330, 32, 1.0f},
        {"up", 0, 1, 240, 22, 1.0f},
        {"right, Inertia 0: the spring stays at rest", 1, 0, 150, 32, 0.0f},
    };
    for (const auto& c : cases) {
        allocate();
        float cx = c.startX, cy = c.startY;
        Image p;
        for (int f = 1; f <= 10; ++f) {
            p = frame(square(cx, cy), c.inertia);
            if (f <= 2) {  // warm-up: nothing written but the signal memory
                for (int channel = 0; channel < 4; ++channel)
                    ASSERT_EQ(maxAbs(p, channel), 0.0f) << c.name << ", frame " << f;
                const Image v = readTarget(physV_.newest()), m = readTarget(maskField_.newest());
                for (int y = 0; y < kH; y += 7)
                    for (int x = 0; x < kW; x += 7) {
                        ASSERT_EQ(v.at(x, y, 0), 0.0f);
                        ASSERT_NEAR(v.at(x, y, 2), m.at(x, y, 1), 1e-3f) << "mask memory at " << x << "," << y;
                        ASSERT_NEAR(v.at(x, y, 3), m.at(x, y, 3), 1e-3f) << "luma memory at " << x << "," << y;
                    }
            }
            if (f < 10) {
                cx += float(c.dx) * kTexelsPerFrame;
                cy += float(c.dy) * kTexelsPerFrame;
            }
        }
        // Leading and trailing edge on the line of motion through the centre.
        const int along = c.dx != 0 ? 0 : 1, across = 1 - along;
        const float sign = float(c.dx + c.dy);
        const float speed = kTexelsPerFrame / kDt / float(along == 0 ? kW : kH);  // uv per second
        for (float side : {1.0f, -1.0f}) {
            const int x = int(cx + float(c.dx) * side * kHalfSize), y = int(cy + float(c.dy) * side * kHalfSize);
            const std::string where = std::string(c.name) + (side > 0 ? ", leading edge" : ", trailing edge");
            EXPECT_GT(p.at(x, y, along) * sign, 0.0f) << where;
            EXPECT_NEAR(p.at(x, y, along) * sign, speed, 0.35f * speed) << where;
            EXPECT_NEAR(p.at(x, y, across), 0.0f, 0.05f * speed) << where;
        }
        // Far from the body nothing moves.
        const int farX = c.dx > 0 ? 420 : 60;
        EXPECT_EQ(p.at(farX, int(cy), 0), 0.0f) << c.name;
        EXPECT_EQ(p.at(farX, int(cy), 1), 0.0f) << c.name;
        if (c.inertia == 0.0f) {
            EXPECT_EQ(maxAbs(p, 2), 0.0f) << c.name;
            EXPECT_EQ(maxAbs(p, 3), 0.0f) << c.name;
        } else {
            // The spring lags behind the motion: displaced against it.
            const int x = int(cx + float(c.dx) * kHalfSize), y = int(cy + float(c.dy) * kHalfSize);
            EXPECT_LT(p.at(x, y, 2 + along) * sign, -0.005f) << c.name;
        }
    }
}

TEST_F(AnalysisPhysicsTest, StillOrFeaturelessPicturesGiveNoFlow) {
    const struct {
        const char* name;
        Image picture;
    } cases[] = {
        {"still square", square(240, 32)},
        {"opaque white", Image(kW, kH, Rgba{1, 1, 1, 1})},
        {"uniform half alpha", Image(kW, kH, Rgba{quantise8(0.2f), quantise8(0.2f), quantise8(0.2f), quantise8(0.5f)})},
        {"empty", Image(kW, kH)},
    };
    for (const auto& c : cases) {
        allocate();
        for (int f = 1; f <= 6; ++f) {  // two warm-up frames, then four compared ones
            const Image p = frame(c.picture);
            for (int channel = 0; channel < 2; ++channel)
                ASSERT_LT(maxAbs(p, channel), 1e-3f) << c.name << ", frame " << f << ", velocity " << channel;
            for (int channel = 2; channel < 4; ++channel)
                ASSERT_LT(maxAbs(p, channel), 1e-4f) << c.name << ", frame " << f << ", displacement " << channel;
        }
    }
}

TEST_F(AnalysisPhysicsTest, SpringOvershootsWhenTheBodyStopsAndRingsOut) {
    float cx = 150;
    for (int f = 1; f <= 12; ++f, cx += kTexelsPerFrame) frame(square(cx, 32));
    cx -= kTexelsPerFrame;
    const int x = int(cx + kHalfSize);  // the leading edge where the square stops
    std::vector<float> displacement, velocity;
    for (int f = 0; f < 45; ++f) {
        const Image p = frame(square(cx, 32));
        displacement.push_back(p.at(x, 32, 2));
        velocity.push_back(p.at(x, 32, 0));
    }
    EXPECT_LT(displacement.front(), -0.005f) << "lagging behind when the body stops";
    const auto peak = std::max_element(displacement.begin(), displacement.end());
    EXPECT_GT(*peak, 0.005f) << "overshoots forward";
    const long peakFrame = peak - displacement.begin();
    EXPECT_GT(peakFrame, 5);  // about a quarter period of 1.6 Hz after the stop: 13 frames
    EXPECT_LT(peakFrame, 25);
    const float swingBack = *std::min_element(displacement.begin() + peakFrame, displacement.end());
    EXPECT_LT(swingBack, 0.0f) << "rings back through 0";
    EXPECT_GT(swingBack, -0.6f * *peak) << "damped";
    for (size_t f = displacement.size() - 8; f < displacement.size(); ++f)
        EXPECT_LT(std::fabs(displacement[f]), 0.5f * *peak) << "decays, frame " << f;
    EXPECT_LT(std::fabs(velocity.back()), 0.01f * kSpeed) << "the stopped edge's velocity decays";
}

TEST_F(AnalysisPhysicsTest, ValuesStayInsideTheirClampsUnderViolentMotion) {
    // The square teleports 200 texels every frame, with the strongest "Inertia".
    float maxDisplacement = 0;
    for (int f = 0; f < 10; ++f) {
        const Image p = frame(square(f % 2 ? 100.0f : 300.0f + float(f), 32), 2.0f);
        const Image v = readTarget(physV_.newest());
        for (size_t i = 0; i < p.texels.size(); ++i) {
            ASSERT_TRUE(std::isfinite(p.texels[i]) && std::isfinite(v.texels[i])) << "frame " << f;
            const int channel = int(i % 4);
            ASSERT_LE(std::fabs(p.texels[i]), channel < 2 ? 4.0f : 0.08f) << "frame " << f << ", channel " << channel;
            if (channel >= 2) maxDisplacement = std::max(maxDisplacement, std::fabs(p.texels[i]));
        }
    }
    EXPECT_GT(maxDisplacement, 0.079f) << "the displacement was driven into its clamp";
}

// The physics with the signal pass against the physics reading every tap from the mask
// field, each fed back on itself, over a run of frames of a figure that moves across the
// grid's borders: both physics targets, every texel, the border band included.
class PhysicsTapsTest : public AnalysisPhysicsTest {
protected:
    void allocateReference() {
        ASSERT_TRUE(makePair(physVRef_, kW, kH, GL_RGBA16F));
        ASSERT_TRUE(makePair(physRef_, kW, kH, GL_RGBA16F));
    }

    // A soft disc of varying colour entering at the lower left and leaving at the top
    // right, and a square sliding along the bottom edge and out at the right.
    static Image figure(int f) {
        Image picture(kW, kH);
        const float discX = -10.0f + 9.0f * float(f), discY = 4.0f + 2.5f * float(f), radius = 18.0f;
        const float squareX = 400.0f + 4.0f * float(f);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                const float disc = std::clamp((radius - std::hypot(px - discX, py - discY)) / 5.0f, 0.0f, 1.0f);
                const float square = std::clamp((12.0f - std::fabs(px - squareX)) / 3.0f, 0.0f, 1.0f) *
                                     std::clamp((10.0f - py) / 3.0f, 0.0f, 1.0f);
                const float a = std::max(disc, square);
                const float shade = 0.5f + 0.5f * std::sin(0.3f * px + 0.2f * py + 0.5f * float(f));
                picture.set(x, y,
                            {quantise8(a * shade), quantise8(a * 0.7f), quantise8(a * (1 - shade)), quantise8(a)});
            }
        return picture;
    }

    ffglex::PingPong physVRef_, physRef_;
};

// One unit in the last place of a half float of magnitude m (11 significant bits).
float halfUlp(float m) { return std::ldexp(1.0f, std::max(std::ilogb(std::max(m, 6.1e-5f)), -14) - 10); }

TEST_F(PhysicsTapsTest, SignalTapsGiveTheFieldTapsValuesEverywhere) {
    allocateReference();
    const an::Vec2 texel{1.0f / kW, 1.0f / kH};
    // Each frame both versions round to half floats and feed their own results back, so a
    // value may differ by a few units in the last place of the largest value of its
    // channel, and must not grow over the run.
    constexpr float kUlps = 4.0f;
    const char* const names[2] = {"physField", "physVTex"};
    float worstVelocity = 0, worstDisplacement = 0;
    for (int f = 0; f < 24; ++f) {
        frame(figure(f), 1.5f);
        physics_.run(physVRef_, physRef_, maskField_.newest().texture(), {texel, kDt, 1.5f}, quad_,
                     an::PhysicsTaps::Field);
        const Image targets[2][2] = {{readTarget(phys_.newest()), readTarget(physRef_.newest())},
                                     {readTarget(physV_.newest()), readTarget(physVRef_.newest())}};
        for (int t = 0; t < 2; ++t)
            for (int c = 0; c < 4; ++c) {
                const float tolerance = kUlps * halfUlp(maxAbs(targets[t][1], c));
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        ASSERT_NEAR(targets[t][0].at(x, y, c), targets[t][1].at(x, y, c), tolerance)
                            << names[t] << " channel " << c << " at " << x << "," << y << ", frame " << f;
            }
        worstVelocity = std::max({worstVelocity, maxAbs(targets[0][1], 0), maxAbs(targets[0][1], 1)});
        worstDisplacement = std::max({worstDisplacement, maxAbs(targets[0][1], 2), maxAbs(targets[0][1], 3)});
    }
    // The run moved something: the comparison was not of zeros.
    EXPECT_GT(worstVelocity, 0.5f);
    EXPECT_GT(worstDisplacement, 0.05f);
}

// The inertia low-pass against its nine taps worked out on the CPU.
class AnalysisInertiaTest : public AnalysisGlTest {};

TEST_F(AnalysisInertiaTest, AveragesTheDisplacementOnAGoldenAngleSpiral) {
    an::InertiaLowpassPass pass;
    ASSERT_TRUE(pass.compile());
    const int w = 96, h = 54;
    Image phys(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (float(x) + 0.5f) / w, v = (float(y) + 0.5f) / h;
            phys.set(x, y, {1.0f, -1.0f, 0.05f * std::sin(2 * kPi * 3 * u) + 0.02f * v, 0.04f * std::cos(2 * kPi * 2 * v)});
        }
    ffglex::Texture physTexture = makeTexture(phys, GL_RGBA16F);
    ffglex::RenderTarget inertia;
    ASSERT_TRUE(inertia.create(w, h, GL_RGBA16F));
    const float aspYX = 1080.0f / 1920.0f;
    pass.run(inertia, physTexture.id(), aspYX, quad_);
    const Image out = readTarget(inertia);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (float(x) + 0.5f) / w, v = (float(y) + 0.5f) / h;
            float sx = 2 * phys.at(x, y, 2), sy = 2 * phys.at(x, y, 3);
            for (int k = 1; k <= 8; ++k) {
                const float an = 2.39996f * float(k), rr = 0.04f * std::sqrt(float(k) / 8.0f);
                const Rgba s = bilinear(phys, std::clamp(u + std::cos(an) * rr * aspYX, 0.0f, 1.0f),
                                        std::clamp(v + std::sin(an) * rr, 0.0f, 1.0f));
                sx += s[2];
                sy += s[3];
            }
            ASSERT_NEAR(out.at(x, y, 0), sx / 10, 5e-4f) << x << "," << y;
            ASSERT_NEAR(out.at(x, y, 1), sy / 10, 5e-4f) << x << "," << y;
            ASSERT_EQ(out.at(x, y, 2), 0.0f);
            ASSERT_EQ(out.at(x, y, 3), 1.0f);
        }
}

}  // namespace
