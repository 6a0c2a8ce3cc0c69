// The debug groups and labels of the passes ZirEvarodive does not run: an effect of the
// family with echo frames and a state memory, drawn as a host draws it, shows its
// "hist/echo capture" and "state/state pass" groups in their place in the frame, each
// opened and closed once, and its echo slots, state pair and programs by name.
#include "gl/test_effect_stage_probe.h"
#include "support/debug_group_recorder.h"
#include "support/gl_test.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using fxtest::ProbeEffect;
using fxtest::ProbeHost;
using fxtest::ProbeInput;

constexpr FFGLViewportStruct kViewport{0, 0, 32, 8};

const char kBody[] = R"(
vec4 fxState(vec2 uv) { return stateAt(uv) + vec4(0.125); }
void main() {
    vec2 uv = i_uv / maxUV;
    fragColor = echoAt(1, uv) * 0.5 + stateAt(uv) * 0.5;
}
)";

// The recorded pushes and pops as "+name" and "-name".
std::vector<std::string> entries(const std::vector<fxtest::GroupRecorder::Message>& messages) {
    std::vector<std::string> result;
    for (const auto& m : messages) result.push_back((m.push ? "+" : "-") + m.name);
    return result;
}

class DebugGroupsMemoryTest : public fxtest::GlTest {};

TEST_F(DebugGroupsMemoryTest, EchoCaptureAndStatePassRunInTheirOwnNamedGroups) {
    ProbeEffect effect({kBody, 2, true, {}});
    effect.set("Edge_Smooth", 0.0f);  // no stabilisation: the analysis groups are the fields' only
    ProbeHost host(32, 8, kViewport);
    ASSERT_TRUE(host.init(effect));
    ProbeInput input(32, 8);
    input.fill(0.5f, 0.25f, 0.125f);
    ASSERT_TRUE(host.frame(effect, 0.0, input));

    fxtest::GroupRecorder log;
    ASSERT_TRUE(host.frame(effect, 0.125, input));  // past the echo delay: a capture
    // The family's common parameters give it motion, and with no "Volume_3D" of its own its
    // main program keeps the volume look: the combined mask and motion pass and the field
    // slopes run.
    const std::vector<std::string> expected = {
        "+fields/mask and motion field", "-fields/mask and motion field", "+fields/mask blur and smoothing",
        "-fields/mask blur and smoothing", "+fields/field slopes", "-fields/field slopes",
        "+fields/body physics", "-fields/body physics",
        "+hist/echo capture", "-hist/echo capture", "+state/state pass", "-state/state pass",
        "+main/main pass", "-main/main pass"};
    EXPECT_EQ(entries(log.take()), expected);
    EXPECT_EQ(fxtest::groupDepth(), 1);
    for (const std::string& violation : host.violations()) ADD_FAILURE() << violation;

    // The echo slots, the state pair and their programs by name, among all the objects of
    // the test program's one context (names are small numbers, freed ones used again).
    constexpr GLuint kNamesLooked = 1u << 16;
    std::set<std::string> names;
    for (GLuint name = 1; name < kNamesLooked; ++name) {
        if (glIsTexture(name)) names.insert(fxtest::objectLabel(GL_TEXTURE, name));
        if (glIsProgram(name)) names.insert(fxtest::objectLabel(GL_PROGRAM, name));
    }
    for (const char* name : {"echoTex0", "echoTex1", "stateTex[0]", "stateTex[1]", "echo capture", "state program"})
        EXPECT_EQ(names.count(name), 1u) << name;
}

}  // namespace
