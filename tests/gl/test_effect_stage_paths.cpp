// Where the main pass draws: straight into the host's framebuffer, or at a reduced scale
// into a cleared offscreen target that the blit then enlarges over the host's viewport.
// A probe effect writes its `resolution` and its fragment x into the picture and discards
// a strip on the left, so what was cleared and what was left alone both show.
#include "support/gl_test.h"
#include "gl/test_effect_stage_probe.h"

#include <algorithm>
#include <cmath>

namespace {

using fxtest::ProbeEffect;
using fxtest::ProbeHost;
using fxtest::ProbeInput;
using fxtest::Rgba;

const char kPathProbeBody[] = R"(
void main() {
    vec2 uv = i_uv / maxUV;
    if (uv.x < Hole) discard;
    fragColor = vec4(resolution / 255.0, gl_FragCoord.x / 255.0, 1.0);
}
)";

// A 192 x 108 viewport stands in for 1920 x 1080 to keep the llvmpipe draws small; it sits
// inside a larger host framebuffer so that any draw outside it shows.
constexpr FFGLViewportStruct kViewport{4, 6, 192, 108};
constexpr int kFramebufferWidth = 200, kFramebufferHeight = 120;

enum RenderScale { kAuto = 0, kFull = 1, kThreeQuarters = 2, kHalf = 3 };

struct Frame {
    const char* name;
    RenderScale scale;
    float hole;  // share of the viewport width the probe discards, from the left
    Rgba hostColour;
};

struct Expectation {
    bool offscreen;
    int scaledWidth, scaledHeight;
};

Expectation expectationFor(RenderScale scale) {
    switch (scale) {
    case kThreeQuarters: return {true, 144, 81};
    case kHalf: return {true, 96, 54};
    case kAuto:
    case kFull: break;
    }
    return {false, static_cast<int>(kViewport.width), static_cast<int>(kViewport.height)};
}

bool near(Rgba got, Rgba want, float tolerance) {
    return std::fabs(got.r - want.r) <= tolerance && std::fabs(got.g - want.g) <= tolerance &&
           std::fabs(got.b - want.b) <= tolerance && std::fabs(got.a - want.a) <= tolerance;
}

std::string text(Rgba c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// What one host pixel holds after a frame, or false where the blit's filtering across the
// strip's edge makes it a blend.
bool expectedAt(const Frame& frame, int x, int y, Rgba* want) {
    const int localX = x - static_cast<int>(kViewport.x), localY = y - static_cast<int>(kViewport.y);
    const int width = static_cast<int>(kViewport.width), height = static_cast<int>(kViewport.height);
    if (localX < 0 || localY < 0 || localX >= width || localY >= height) {
        *want = frame.hostColour;  // outside the viewport nothing is touched
        return true;
    }
    const float edge = frame.hole * static_cast<float>(width);
    if (std::fabs(static_cast<float>(localX) + 0.5f - edge) < 3.0f) return false;
    const bool discarded = static_cast<float>(localX) + 0.5f < edge;
    const Expectation e = expectationFor(frame.scale);
    if (!e.offscreen) {
        // Direct: the discarded strip keeps the host's colour; gl_FragCoord is the host's.
        *want = discarded ? frame.hostColour
                          : Rgba{e.scaledWidth / 255.0f, e.scaledHeight / 255.0f, (static_cast<float>(x) + 0.5f) / 255.0f, 1.0f};
        return true;
    }
    if (discarded) {
        *want = {0.0f, 0.0f, 0.0f, 0.0f};  // the offscreen target was cleared
        return true;
    }
    // The blit samples the scaled picture linearly: the fragment x of the reduced pass at
    // this point, limited to its outermost texel centres.
    const float ratio = static_cast<float>(e.scaledWidth) / static_cast<float>(width);
    const float fragX = std::clamp((static_cast<float>(localX) + 0.5f) * ratio, 0.5f, e.scaledWidth - 0.5f);
    *want = {e.scaledWidth / 255.0f, e.scaledHeight / 255.0f, fragX / 255.0f, 1.0f};
    return true;
}

class OutputPathTest : public fxtest::GlTest {};

TEST_F(OutputPathTest, MainPassTargetClearAndBlitFollowTheRenderScaleFrameByFrame) {
    ProbeEffect effect({kPathProbeBody, 0, false, {"Hole"}});
    ProbeHost host(kFramebufferWidth, kFramebufferHeight, kViewport);
    ASSERT_TRUE(host.init(effect));
    ProbeInput input(96, 54);
    input.fill(0.5f, 0.5f, 0.5f);

    // One clip, switching paths from frame to frame; each frame the host first fills its
    // framebuffer with a new colour, so nothing of an earlier frame can pass for this one.
    const Frame frames[] = {
        {"full", kFull, 0.25f, {0.1f, 0.2f, 0.3f, 1.0f}},
        {"half after full", kHalf, 0.0f, {0.2f, 0.3f, 0.4f, 1.0f}},
        {"half again, strip back: cleared, not last frame's", kHalf, 0.5f, {0.3f, 0.4f, 0.5f, 1.0f}},
        {"full after half", kFull, 0.5f, {0.4f, 0.5f, 0.6f, 1.0f}},
        {"three quarters", kThreeQuarters, 0.25f, {0.5f, 0.6f, 0.7f, 0.5f}},
        {"auto is full at this size", kAuto, 0.75f, {0.6f, 0.7f, 0.8f, 0.5f}},
        {"half after auto", kHalf, 0.75f, {0.7f, 0.8f, 0.9f, 0.5f}},
    };
    int index = 0;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.name);
        effect.set("Render_Scale", static_cast<float>(frame.scale));
        effect.set("Hole", frame.hole);
        host.fill(frame.hostColour);
        ASSERT_TRUE(host.frame(effect, index++ / 30.0, input));
        const std::vector<float> texels = host.read();
        // The reduced pass writes an 8-bit target, and its enlargement is filtered to 8 bits.
        const float tolerance = expectationFor(frame.scale).offscreen ? 1.1f / 255.0f : 1e-5f;
        int checked = 0;
        for (int y = 0; y < host.height(); ++y)
            for (int x = 0; x < host.width(); ++x) {
                Rgba want{};
                if (!expectedAt(frame, x, y, &want)) continue;
                const Rgba got = host.at(texels, x, y);
                ASSERT_TRUE(near(got, want, tolerance))
                    << "pixel " << x << "," << y << ": " << text(got) << ", expected " << text(want);
                ++checked;
            }
        EXPECT_GT(checked, host.width() * host.height() * 9 / 10);
    }
    for (const std::string& violation : host.violations()) ADD_FAILURE() << violation;
}

}  // namespace
