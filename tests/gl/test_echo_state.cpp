// Echo captures and the state memory, seen from the main pass of small probe effects: the
// probe writes the echo samplers (newest first) and `echoAge`, or the state it keeps and
// `stateDt`, into its output. Host times are steps of whole binary fractions so that the
// boundaries (1 s, 1.5 s, the delay) compare exactly.
#include "support/gl_test.h"
#include "gl/test_effect_stage_probe.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

using fxtest::ProbeEffect;
using fxtest::ProbeHost;
using fxtest::ProbeInput;
using fxtest::Rgba;

// Wide and low: the analysis fields the framework runs first cost rows, and are not looked at.
constexpr FFGLViewportStruct kViewport{0, 0, 64, 8};

// Left half: the red of echoTex0..3 at this point; right half: echoAge.
const char kEchoProbeBody[] = R"(
void main() {
    vec2 uv = i_uv / maxUV;
    vec4 samples = vec4(echoAt(0, uv).r, echoAt(1, uv).r, echoAt(2, uv).r, echoAt(3, uv).r);
    fragColor = uv.x < 0.5 ? samples : echoAge;
}
)";

// The state counts the frames since its last reset and keeps the interval it saw.
const char kStateProbeBody[] = R"(
vec4 fxState(vec2 uv) { return vec4(stateAt(uv).r + 1.0, stateDt, 0.0, 1.0); }
void main() {
    vec2 uv = i_uv / maxUV;
    vec4 kept = stateAt(uv);
    fragColor = vec4(kept.r, kept.g, stateDt, 1.0);
}
)";

// Frame k shows the red k x 16 / 255, exact in every 8-bit target on the way.
float frameRed(int k) { return static_cast<float>(k * 16) / 255.0f; }

struct EchoStep {
    double time;
    int shown;       // the frame number the input shows
    int echoes[4];   // the frame numbers echoTex0..3 show
    float ages[4];
};

struct EchoCase {
    const char* name;
    int frames;
    bool delayAtZero;  // the effect has "Delay", set to 0
    std::vector<EchoStep> steps;
};

const EchoCase kEchoCases[] = {
    {"two frames: the newest first, the older repeated above it", 2, false,
     {
         {0.0, 1, {1, 1, 1, 1}, {0, 0, 0, 0}},
         {0.125, 2, {2, 1, 1, 1}, {0, 0.125f, 0.125f, 0.125f}},
         {0.1875, 3, {2, 1, 1, 1}, {0.0625f, 0.1875f, 0.1875f, 0.1875f}},  // before the delay: no capture
         {0.25, 4, {4, 2, 2, 2}, {0, 0.125f, 0.125f, 0.125f}},
     }},
    {"four frames: a reset fills every slot, then the ring turns", 4, false,
     {
         {0.0, 1, {1, 1, 1, 1}, {0, 0, 0, 0}},
         {0.125, 2, {2, 1, 1, 1}, {0, 0.125f, 0.125f, 0.125f}},
         {0.25, 3, {3, 2, 1, 1}, {0, 0.125f, 0.25f, 0.25f}},
         {0.375, 4, {4, 3, 2, 1}, {0, 0.125f, 0.25f, 0.375f}},
         {0.5, 5, {5, 4, 3, 2}, {0, 0.125f, 0.25f, 0.375f}},
     }},
    {"host time going back resets", 4, false,
     {
         {0.0, 1, {1, 1, 1, 1}, {0, 0, 0, 0}},
         {0.125, 2, {2, 1, 1, 1}, {0, 0.125f, 0.125f, 0.125f}},
         {0.0625, 3, {3, 3, 3, 3}, {0, 0, 0, 0}},
     }},
    {"a jump of 1.5 s is a capture, more resets", 4, false,
     {
         {0.0, 1, {1, 1, 1, 1}, {0, 0, 0, 0}},
         {1.5, 2, {2, 1, 1, 1}, {0, 1.5f, 1.5f, 1.5f}},
         {3.0625, 3, {3, 3, 3, 3}, {0, 0, 0, 0}},
     }},
    {"a still host time captures once", 3, false,
     {
         {0.5, 1, {1, 1, 1, 1}, {0, 0, 0, 0}},
         {0.5, 2, {1, 1, 1, 1}, {0, 0, 0, 0}},
         {0.5, 3, {1, 1, 1, 1}, {0, 0, 0, 0}},
     }},
    {"\"Delay\" 0 counts as 0.02 s", 2, true,
     {
         {0.0, 1, {1, 1, 1, 1}, {0, 0, 0, 0}},
         {0.015625, 2, {1, 1, 1, 1}, {0.015625f, 0.015625f, 0.015625f, 0.015625f}},
         {0.046875, 3, {3, 1, 1, 1}, {0, 0.046875f, 0.046875f, 0.046875f}},
     }},
};

class EchoStateTest : public fxtest::GlTest {};

TEST_F(EchoStateTest, EchoSamplersAndAgesFollowTheCapturesAndResets) {
    // Effects with the same texts share compiled programs while one of them lives: this one
    // keeps them for all the cases.
    ProbeEffect keeper({kEchoProbeBody, 2, false, {}});
    ProbeHost keeperHost(64, 8, kViewport);
    ASSERT_TRUE(keeperHost.init(keeper));
    for (const EchoCase& c : kEchoCases) {
        SCOPED_TRACE(c.name);
        ProbeEffect::Setup setup{kEchoProbeBody, c.frames, false, {}};
        if (c.delayAtZero) setup.ownParams.push_back("Delay");
        ProbeEffect effect(setup);
        effect.set("Edge_Smooth", 0.0f);  // the frame picture is the host's input itself
        ProbeHost host(64, 8, kViewport);
        ASSERT_TRUE(host.init(effect));
        ProbeInput input(64, 8);
        for (const EchoStep& step : c.steps) {
            SCOPED_TRACE("host time " + std::to_string(step.time));
            input.fill(frameRed(step.shown), 0.25f, 0.5f);
            ASSERT_TRUE(host.frame(effect, step.time, input));
            const std::vector<float> texels = host.read();
            const Rgba samples = host.at(texels, 10, 4), ages = host.at(texels, 50, 4);
            const float gotSamples[4] = {samples.r, samples.g, samples.b, samples.a};
            const float gotAges[4] = {ages.r, ages.g, ages.b, ages.a};
            for (int i = 0; i < 4; ++i) {
                EXPECT_NEAR(gotSamples[i], frameRed(step.echoes[i]), 0.5f / 255.0f) << "echoTex" << i;
                EXPECT_NEAR(gotAges[i], step.ages[i], 1e-6f) << "echoAge[" << i << "]";
            }
        }
        for (const std::string& violation : host.violations()) ADD_FAILURE() << violation;
    }
}

struct StateStep {
    double time;
    int framesSinceReset;  // the state's counter after this frame
    float stateDt;
};

TEST_F(EchoStateTest, StateIntervalAndResetsFollowTheHostTime) {
    const StateStep steps[] = {
        {0.0, 1, 1.0f / 60.0f},         // first pass: a reset
        {0.03125, 2, 0.03125f},
        {0.03125, 3, 1.0f / 240.0f},    // a still host time: the lower limit
        {1.03125, 4, 1.0f / 15.0f},     // a jump of exactly 1 s is kept, limited to 1/15
        {2.09375, 1, 1.0f / 60.0f},     // more than 1 s: reset
        {2.125, 2, 0.03125f},
        {2.0, 1, 1.0f / 60.0f},         // back: reset
        {2.0009765625, 2, 1.0f / 240.0f},
    };
    ProbeEffect effect({kStateProbeBody, 0, true, {}});
    ProbeHost host(64, 8, kViewport);
    ASSERT_TRUE(host.init(effect));
    ProbeInput input(64, 8);
    input.fill(0.5f, 0.5f, 0.5f);
    for (const StateStep& step : steps) {
        SCOPED_TRACE("host time " + std::to_string(step.time));
        ASSERT_TRUE(host.frame(effect, step.time, input));
        const std::vector<float> texels = host.read();
        for (const auto& [x, y] : {std::pair{1, 1}, std::pair{32, 4}, std::pair{62, 6}}) {
            const Rgba got = host.at(texels, x, y);
            EXPECT_EQ(got.r, static_cast<float>(step.framesSinceReset)) << "frames since the reset at " << x << "," << y;
            EXPECT_NEAR(got.g, step.stateDt, step.stateDt * 1e-3f) << "stateDt the state pass saw (half float)";
            EXPECT_NEAR(got.b, step.stateDt, 1e-7f) << "stateDt of the main pass";
        }
    }
    for (const std::string& violation : host.violations()) ADD_FAILURE() << violation;
}

}  // namespace
