// The debug-label layer on Mesa: a context with KHR_debug (core in 4.3) takes labels and
// groups; the layer off (as for a driver without it) makes no GL call at all, so labels
// stay empty and the group stack stays as it is. Pushes and pops come in pairs.
#include "ffgl/debug_labels.h"
#include "ffgl/program.h"
#include "ffgl/render_target.h"
#include "support/gl_test.h"
#include "support/debug_group_recorder.h"

#include <string>

namespace {

using fxtest::GlTest;

using fxtest::groupDepth;
using fxtest::objectLabel;

class DebugLabelsLayerTest : public GlTest {
};

TEST_F(DebugLabelsLayerTest, MesasContextTakesThem) {
    EXPECT_TRUE(ffglex::DebugLabels::forCurrentContext().enabled());
}

TEST_F(DebugLabelsLayerTest, LabelsNameTheTextureTheFramebufferAndTheProgramWhenOn) {
    const struct {
        const char* name;
        ffglex::DebugLabels labels;
        const char* expected;
    } cases[] = {
        {"on", ffglex::DebugLabels::forCurrentContext(), "maskField[1]"},
        {"off", ffglex::DebugLabels(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ffglex::RenderTarget target;
        ffglex::Program program;
        ASSERT_TRUE(target.create(4, 2, GL_RGBA8));
        ASSERT_TRUE(program.compile(fxtest::passThroughVertexShader(),
                                    std::string("#version 410 core\nout vec4 c;\nvoid main() { c = vec4(") +
                                        (c.expected[0] ? "0.5" : "0.25") + "); }\n"));  // not a cached program
        target.label(c.labels, "maskField[1]");
        program.label(c.labels, "maskField[1]");
        EXPECT_EQ(objectLabel(GL_TEXTURE, target.texture()), c.expected);
        EXPECT_EQ(objectLabel(GL_FRAMEBUFFER, target.framebuffer()), c.expected);
        EXPECT_EQ(objectLabel(GL_PROGRAM, program.id()), c.expected);
    }
}

TEST_F(DebugLabelsLayerTest, AGroupLastsItsScopeAndNothingWhenOff) {
    const GLint before = groupDepth();
    {
        const ffglex::ScopedDebugGroup outer(ffglex::DebugLabels::forCurrentContext(), "fields/mask field");
        EXPECT_EQ(groupDepth(), before + 1);
        {
            const ffglex::ScopedDebugGroup off(ffglex::DebugLabels(), "pre/pre pass");
            EXPECT_EQ(groupDepth(), before + 1);
        }
        EXPECT_EQ(groupDepth(), before + 1);
    }
    EXPECT_EQ(groupDepth(), before);
}

// Object 0 (nothing made) is skipped rather than raising an error.
TEST_F(DebugLabelsLayerTest, NameZeroIsLeftAlone) {
    ffglex::DebugLabels::forCurrentContext().label(ffglex::LabelledObject::Texture, 0, "none");
    ffglex::RenderTarget never;
    never.label(ffglex::DebugLabels::forCurrentContext(), "never made");
}

}  // namespace
