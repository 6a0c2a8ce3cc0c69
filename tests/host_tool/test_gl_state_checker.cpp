// The GL state checker: finds each kind of leaked state, charges it to the call, puts it
// back, and finds nothing in a clean context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fxhost/gl/objects.h"
#include "fxhost/gl/state_checker.h"
#include "host_tool/gl_fixture.h"

namespace {

using fxhost::GlStateChecker;
using fxhost::HostBindings;

// GL objects a leak case makes; deleted after the check has unbound them.
struct LeakObjects {
    std::vector<GLuint> textures, buffers, vertexArrays, framebuffers, programs, samplers, renderbuffers;

    ~LeakObjects() {
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        glDeleteSamplers(static_cast<GLsizei>(samplers.size()), samplers.data());
        glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
        glDeleteVertexArrays(static_cast<GLsizei>(vertexArrays.size()), vertexArrays.data());
        glDeleteFramebuffers(static_cast<GLsizei>(framebuffers.size()), framebuffers.data());
        glDeleteRenderbuffers(static_cast<GLsizei>(renderbuffers.size()), renderbuffers.data());
        for (GLuint p : programs) glDeleteProgram(p);
    }
    GLuint texture() { return make(glGenTextures, textures); }
    GLuint buffer() { return make(glGenBuffers, buffers); }
    GLuint vertexArray() { return make(glGenVertexArrays, vertexArrays); }
    GLuint framebuffer() { return make(glGenFramebuffers, framebuffers); }
    GLuint sampler() { return make(glGenSamplers, samplers); }
    GLuint renderbuffer() {
        const GLuint id = make(glGenRenderbuffers, renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, id);  // a name becomes a renderbuffer when first bound
        return id;
    }
    GLuint program() {
        const GLuint vs = shader(GL_VERTEX_SHADER, "#version 410 core\nvoid main() { gl_Position = vec4(0); }\n");
        const GLuint fs = shader(GL_FRAGMENT_SHADER, "#version 410 core\nout vec4 c;\nvoid main() { c = vec4(1); }\n");
        const GLuint p = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
        glLinkProgram(p);
        glDeleteShader(vs);
        glDeleteShader(fs);
        programs.push_back(p);
        return p;
    }

private:
    static GLuint make(void (*gen)(GLsizei, GLuint*), std::vector<GLuint>& into) {
        GLuint id = 0;
        gen(1, &id);
        into.push_back(id);
        return id;
    }
    static GLuint shader(GLenum stage, const char* text) {
        const GLuint s = glCreateShader(stage);
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        return s;
    }
};

void bindTexture(LeakObjects& o, GLenum target, GLuint unit = 0) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, o.texture());
    glActiveTexture(GL_TEXTURE0);
}

struct LeakCase {
    const char* name;
    void (*leak)(LeakObjects&);
    const char* expected;  // part of the violation's text
};

const LeakCase kLeaks[] = {
    {"program", [](LeakObjects& o) { glUseProgram(o.program()); }, "program"},
    {"active unit", [](LeakObjects&) { glActiveTexture(GL_TEXTURE3); }, "active texture unit GL_TEXTURE3"},
    {"vertex array", [](LeakObjects& o) { glBindVertexArray(o.vertexArray()); }, "vertex array"},
    {"array buffer", [](LeakObjects& o) { glBindBuffer(GL_ARRAY_BUFFER, o.buffer()); }, "array buffer"},
    {"element array buffer", [](LeakObjects& o) { glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, o.buffer()); },
     "element array buffer"},
    {"uniform buffer", [](LeakObjects& o) { glBindBuffer(GL_UNIFORM_BUFFER, o.buffer()); }, "uniform buffer"},
    {"pixel pack buffer", [](LeakObjects& o) { glBindBuffer(GL_PIXEL_PACK_BUFFER, o.buffer()); }, "pixel pack buffer"},
    {"pixel unpack buffer", [](LeakObjects& o) { glBindBuffer(GL_PIXEL_UNPACK_BUFFER, o.buffer()); },
     "pixel unpack buffer"},
    {"draw indirect buffer", [](LeakObjects& o) { glBindBuffer(GL_DRAW_INDIRECT_BUFFER, o.buffer()); },
     "draw indirect buffer"},
    {"transform feedback buffer", [](LeakObjects& o) { glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, o.buffer()); },
     "transform feedback buffer"},
    {"blending on", [](LeakObjects&) { glEnable(GL_BLEND); }, "blending enabled"},
    {"blend equation rgb", [](LeakObjects&) { glBlendEquationSeparate(GL_MAX, GL_FUNC_ADD); },
     "blend equation (rgb) GL_MAX"},
    {"blend equation alpha", [](LeakObjects&) { glBlendEquationSeparate(GL_FUNC_ADD, GL_MIN); },
     "blend equation (alpha) GL_MIN"},
    {"blend source rgb", [](LeakObjects&) { glBlendFuncSeparate(GL_SRC_ALPHA, GL_ZERO, GL_ONE, GL_ZERO); },
     "blend source factor (rgb) GL_SRC_ALPHA"},
    {"blend source alpha", [](LeakObjects&) { glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_DST_ALPHA, GL_ZERO); },
     "blend source factor (alpha) GL_DST_ALPHA"},
    {"blend destination rgb", [](LeakObjects&) { glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO); },
     "blend destination factor (rgb) GL_ONE_MINUS_SRC_ALPHA"},
    {"blend destination alpha", [](LeakObjects&) { glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ONE); },
     "blend destination factor (alpha) GL_ONE"},
    {"depth test on", [](LeakObjects&) { glEnable(GL_DEPTH_TEST); }, "depth test enabled"},
    {"depth mask off", [](LeakObjects&) { glDepthMask(GL_FALSE); }, "depth mask off"},
    {"depth function", [](LeakObjects&) { glDepthFunc(GL_LEQUAL); }, "depth function GL_LEQUAL"},
    {"culling on", [](LeakObjects&) { glEnable(GL_CULL_FACE); }, "face culling enabled"},
    {"front face", [](LeakObjects&) { glFrontFace(GL_CW); }, "front face GL_CW"},
    {"polygon mode", [](LeakObjects&) { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); }, "polygon mode GL_LINE"},
    {"colour mask", [](LeakObjects&) { glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE); }, "colour mask r-ba"},
    {"texture 1D", [](LeakObjects& o) { bindTexture(o, GL_TEXTURE_1D); }, "to GL_TEXTURE_1D on unit 0"},
    {"texture 2D", [](LeakObjects& o) { bindTexture(o, GL_TEXTURE_2D); }, "to GL_TEXTURE_2D on unit 0"},
    {"texture 3D", [](LeakObjects& o) { bindTexture(o, GL_TEXTURE_3D); }, "to GL_TEXTURE_3D on unit 0"},
    {"texture 1D array", [](LeakObjects& o) { bindTexture(o, GL_TEXTURE_1D_ARRAY); }, "to GL_TEXTURE_1D_ARRAY on unit 0"},
    {"texture 2D array", [](LeakObjects& o) { bindTexture(o, GL_TEXTURE_2D_ARRAY); }, "to GL_TEXTURE_2D_ARRAY on unit 0"},
    {"texture rectangle", [](LeakObjects& o) { bindTexture(o, GL_TEXTURE_RECTANGLE); },
     "to GL_TEXTURE_RECTANGLE on unit 0"},
    {"texture cube map", [](LeakObjects& o) { bindTexture(o, GL_TEXTURE_CUBE_MAP); }, "to GL_TEXTURE_CUBE_MAP on unit 0"},
    {"texture cube map array", [](LeakObjects& o) { bindTexture(o, GL_TEXTURE_CUBE_MAP_ARRAY); },
     "to GL_TEXTURE_CUBE_MAP_ARRAY on unit 0"},
    {"texture buffer", [](LeakObjects& o) { bindTexture(o, GL_TEXTURE_BUFFER); }, "to GL_TEXTURE_BUFFER on unit 0"},
    {"texture 2D multisample", [](LeakObjects& o) { bindTexture(o, GL_TEXTURE_2D_MULTISAMPLE); },
     "to GL_TEXTURE_2D_MULTISAMPLE on unit 0"},
    {"texture 2D multisample array", [](LeakObjects& o) { bindTexture(o, GL_TEXTURE_2D_MULTISAMPLE_ARRAY); },
     "to GL_TEXTURE_2D_MULTISAMPLE_ARRAY on unit 0"},
    {"texture on unit 15", [](LeakObjects& o) { bindTexture(o, GL_TEXTURE_2D, 15); }, "to GL_TEXTURE_2D on unit 15"},
    {"texture on the last unit",
     [](LeakObjects& o) {
         GLint units = 0;
         glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
         bindTexture(o, GL_TEXTURE_CUBE_MAP, static_cast<GLuint>(units - 1));
     },
     "to GL_TEXTURE_CUBE_MAP on unit "},
    {"sampler on unit 2", [](LeakObjects& o) { glBindSampler(2, o.sampler()); }, "bound on unit 2"},
    {"draw framebuffer", [](LeakObjects& o) { glBindFramebuffer(GL_DRAW_FRAMEBUFFER, o.framebuffer()); },
     "draw framebuffer"},
    {"read framebuffer", [](LeakObjects& o) { glBindFramebuffer(GL_READ_FRAMEBUFFER, o.framebuffer()); },
     "read framebuffer"},
    {"draw framebuffer unbound", [](LeakObjects&) { glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0); }, "draw framebuffer 0"},
    {"viewport", [](LeakObjects&) { glViewport(1, 2, 3, 4); }, "viewport 1,2 3x4 (host had 0,0 64x36)"},
    {"renderbuffer", [](LeakObjects& o) { glBindRenderbuffer(GL_RENDERBUFFER, o.renderbuffer()); }, "renderbuffer"},
    {"blend colour", [](LeakObjects&) { glBlendColor(1, 0.5f, 0, 0); }, "blend colour 1,0.5,0,0 (expected 0,0,0,0)"},
    {"cull face", [](LeakObjects&) { glCullFace(GL_FRONT); }, "cull face GL_FRONT (expected GL_BACK)"},
    {"scissor test on", [](LeakObjects&) { glEnable(GL_SCISSOR_TEST); }, "scissor test enabled"},
    {"stencil test on", [](LeakObjects&) { glEnable(GL_STENCIL_TEST); }, "stencil test enabled"},
    {"sRGB writes on", [](LeakObjects&) { glEnable(GL_FRAMEBUFFER_SRGB); }, "sRGB writes enabled"},
    {"polygon offset on", [](LeakObjects&) { glEnable(GL_POLYGON_OFFSET_FILL); }, "polygon offset fill enabled"},
    {"alpha to coverage on", [](LeakObjects&) { glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE); }, "alpha to coverage enabled"},
    {"rasterizer discard on", [](LeakObjects&) { glEnable(GL_RASTERIZER_DISCARD); }, "rasterizer discard enabled"},
    {"primitive restart on", [](LeakObjects&) { glEnable(GL_PRIMITIVE_RESTART); }, "primitive restart enabled"},
    {"program point size on", [](LeakObjects&) { glEnable(GL_PROGRAM_POINT_SIZE); }, "program point size enabled"},
    {"dithering off", [](LeakObjects&) { glDisable(GL_DITHER); }, "dithering disabled"},
    {"multisampling off", [](LeakObjects&) { glDisable(GL_MULTISAMPLE); }, "multisampling disabled"},
    {"pack alignment", [](LeakObjects&) { glPixelStorei(GL_PACK_ALIGNMENT, 1); }, "pack alignment 1 (expected 4)"},
    {"unpack alignment", [](LeakObjects&) { glPixelStorei(GL_UNPACK_ALIGNMENT, 2); }, "unpack alignment 2 (expected 4)"},
    {"unpack row length", [](LeakObjects&) { glPixelStorei(GL_UNPACK_ROW_LENGTH, 7); },
     "unpack row length 7 (expected 0)"},
};

// A host with its output framebuffer bound and its viewport set, as during a call.
class GlStateCheckerTest : public fxtest::HostGlTest {
protected:
    void SetUp() override {
        HostGlTest::SetUp();
        output_ = std::make_unique<fxhost::RenderTarget>(64, 36);
        glBindFramebuffer(GL_FRAMEBUFFER, output_->framebuffer());
        glViewport(0, 0, 64, 36);
        host_ = HostBindings::current();
    }
    void TearDown() override {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        output_.reset();
        HostGlTest::TearDown();
    }

    std::unique_ptr<fxhost::RenderTarget> output_;
    HostBindings host_;
};

TEST_F(GlStateCheckerTest, FindsNothingInACleanContext) {
    GlStateChecker checker;
    checker.check("PROCESS_OPENGL", host_);
    EXPECT_TRUE(checker.violations().empty());
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE0);
}

TEST_F(GlStateCheckerTest, FindsEachLeakOnceAndPutsItBack) {
    for (const LeakCase& leak : kLeaks) {
        SCOPED_TRACE(leak.name);
        GlStateChecker checker;
        {
            LeakObjects objects;
            leak.leak(objects);
            ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the leak itself failed";
            checker.check("PROCESS_OPENGL", host_);
        }
        ASSERT_EQ(checker.violations().size(), 1u);
        EXPECT_EQ(checker.violations()[0].call, "PROCESS_OPENGL");
        EXPECT_NE(checker.violations()[0].state.find(leak.expected), std::string::npos)
            << checker.violations()[0].state;

        checker.clear();
        checker.check("SET_TIME", host_);
        EXPECT_TRUE(checker.violations().empty()) << "left behind: " << checker.violations()[0].state;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// A plug-in clears with its own colour and may scissor with its own box: neither is a leak.
TEST_F(GlStateCheckerTest, LeavesTheClearColourAndTheScissorBoxAlone) {
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glScissor(1, 2, 3, 4);
    GlStateChecker checker;
    checker.check("PROCESS_OPENGL", host_);
    EXPECT_TRUE(checker.violations().empty()) << checker.violations()[0].state;
    GLfloat colour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    EXPECT_EQ(colour[2], 0.75f);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[3], 4);
}

TEST_F(GlStateCheckerTest, ChargesEachLeakToTheCallThatMadeIt) {
    GlStateChecker checker;
    glEnable(GL_BLEND);
    checker.check("INSTANTIATE_GL", host_);
    checker.check("SET_TIME", host_);
    glUseProgram(0);
    glFrontFace(GL_CW);
    glDepthFunc(GL_GREATER);
    checker.check("PROCESS_OPENGL", host_);

    ASSERT_EQ(checker.violations().size(), 3u);
    EXPECT_EQ(fxhost::describeViolation(checker.violations()[0]), "after INSTANTIATE_GL: blending enabled");
    EXPECT_EQ(checker.violations()[1].call, "PROCESS_OPENGL");
    EXPECT_EQ(checker.violations()[2].call, "PROCESS_OPENGL");
}

}  // namespace
