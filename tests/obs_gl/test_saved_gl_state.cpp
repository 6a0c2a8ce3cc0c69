// The host state saved around a plug-in's calls in a borrowed context (OBS's): on a real
// GL context (Mesa's surfaceless EGL), odd host state is set, handed over as FFGL's
// defaults, scribbled over as a careless plug-in would, and must come back item by item.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fxhost/gl/context.h"
#include "fxhost/gl/gl.h"
#include "fxhost/gl/state_checker.h"
#include "obs/saved_gl_state.h"
#include "obs_gl/context_suite.h"

namespace {

std::vector<double> integers(GLenum query, int count = 1) {
    std::vector<GLint> v(static_cast<std::size_t>(count));
    glGetIntegerv(query, v.data());
    return {v.begin(), v.end()};
}

std::vector<double> floats(GLenum query, int count) {
    std::vector<GLfloat> v(static_cast<std::size_t>(count));
    glGetFloatv(query, v.data());
    return {v.begin(), v.end()};
}

std::vector<double> booleans(GLenum query, int count) {
    std::vector<GLboolean> v(static_cast<std::size_t>(count));
    glGetBooleanv(query, v.data());
    return {v.begin(), v.end()};
}

std::vector<double> enabled(GLenum cap) { return {static_cast<double>(glIsEnabled(cap))}; }

std::vector<double> onUnit(int unit, GLenum query) {
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    std::vector<double> v = integers(query);
    glActiveTexture(static_cast<GLenum>(active));
    return v;
}

// GL objects for the host's odd state, made once.
struct Objects {
    GLuint program = 0, vertexArray = 0, buffers[3] = {}, framebuffers[3] = {}, textures[4] = {}, samplers[2] = {},
           renderbuffer = 0;
    Objects() {
        const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
        const char* source = "#version 410 core\nvoid main() { gl_Position = vec4(0.0); }\n";
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        program = glCreateProgram();
        glAttachShader(program, shader);
        glLinkProgram(program);
        glDeleteShader(shader);
        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(3, buffers);
        glGenFramebuffers(3, framebuffers);
        glGenTextures(4, textures);
        glGenSamplers(2, samplers);
        glGenRenderbuffers(1, &renderbuffer);
        for (GLuint fb = 0; fb < 3; ++fb) {
            glBindTexture(GL_TEXTURE_2D, textures[fb]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[fb]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[fb], 0);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, textures[3]);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        glBindVertexArray(vertexArray);
        glBindVertexArray(0);
        for (GLuint b : buffers) {
            glBindBuffer(GL_ARRAY_BUFFER, b);
            glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
};

// One piece of host state: how the host sets it oddly, how a careless plug-in changes it,
// and how to read it.
struct StateItem {
    std::string name;
    std::function<void(const Objects&)> hostSets;
    std::function<void(const Objects&)> pluginChanges;
    std::function<std::vector<double>()> read;
};

std::vector<StateItem> stateItems() {
    return {
        {"program", [](const Objects& o) { glUseProgram(o.program); }, [](const Objects&) { glUseProgram(0); },
         [] { return integers(GL_CURRENT_PROGRAM); }},
        {"vertex array", [](const Objects& o) { glBindVertexArray(o.vertexArray); },
         [](const Objects&) { glBindVertexArray(0); }, [] { return integers(GL_VERTEX_ARRAY_BINDING); }},
        {"array buffer", [](const Objects& o) { glBindBuffer(GL_ARRAY_BUFFER, o.buffers[0]); },
         [](const Objects& o) { glBindBuffer(GL_ARRAY_BUFFER, o.buffers[2]); },
         [] { return integers(GL_ARRAY_BUFFER_BINDING); }},
        {"uniform buffer", [](const Objects& o) { glBindBuffer(GL_UNIFORM_BUFFER, o.buffers[1]); },
         [](const Objects& o) { glBindBuffer(GL_UNIFORM_BUFFER, o.buffers[2]); },
         [] { return integers(GL_UNIFORM_BUFFER_BINDING); }},
        {"pixel unpack buffer", [](const Objects& o) { glBindBuffer(GL_PIXEL_UNPACK_BUFFER, o.buffers[1]); },
         [](const Objects&) { glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0); },
         [] { return integers(GL_PIXEL_UNPACK_BUFFER_BINDING); }},
        {"draw framebuffer", [](const Objects& o) { glBindFramebuffer(GL_DRAW_FRAMEBUFFER, o.framebuffers[0]); },
         [](const Objects& o) { glBindFramebuffer(GL_DRAW_FRAMEBUFFER, o.framebuffers[2]); },
         [] { return integers(GL_DRAW_FRAMEBUFFER_BINDING); }},
        {"read framebuffer", [](const Objects& o) { glBindFramebuffer(GL_READ_FRAMEBUFFER, o.framebuffers[1]); },
         [](const Objects& o) { glBindFramebuffer(GL_READ_FRAMEBUFFER, o.framebuffers[2]); },
         [] { return integers(GL_READ_FRAMEBUFFER_BINDING); }},
        {"renderbuffer", [](const Objects& o) { glBindRenderbuffer(GL_RENDERBUFFER, o.renderbuffer); },
         [](const Objects&) { glBindRenderbuffer(GL_RENDERBUFFER, 0); },
         [] { return integers(GL_RENDERBUFFER_BINDING); }},
        {"texture on unit 0",
         [](const Objects& o) {
             glActiveTexture(GL_TEXTURE0);
             glBindTexture(GL_TEXTURE_2D, o.textures[0]);
         },
         [](const Objects& o) {
             glActiveTexture(GL_TEXTURE0);
             glBindTexture(GL_TEXTURE_2D, o.textures[2]);
         },
         [] { return onUnit(0, GL_TEXTURE_BINDING_2D); }},
        {"texture on unit 5",
         [](const Objects& o) {
             glActiveTexture(GL_TEXTURE5);
             glBindTexture(GL_TEXTURE_2D, o.textures[1]);
         },
         [](const Objects&) {
             glActiveTexture(GL_TEXTURE5);
             glBindTexture(GL_TEXTURE_2D, 0);
         },
         [] { return onUnit(5, GL_TEXTURE_BINDING_2D); }},
        {"cube map on unit 2",
         [](const Objects& o) {
             glActiveTexture(GL_TEXTURE2);
             glBindTexture(GL_TEXTURE_CUBE_MAP, o.textures[3]);
         },
         [](const Objects&) {
             glActiveTexture(GL_TEXTURE2);
             glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
         },
         [] { return onUnit(2, GL_TEXTURE_BINDING_CUBE_MAP); }},
        {"sampler on unit 1", [](const Objects& o) { glBindSampler(1, o.samplers[0]); },
         [](const Objects& o) { glBindSampler(1, o.samplers[1]); }, [] { return onUnit(1, GL_SAMPLER_BINDING); }},
        {"sampler on unit 7", [](const Objects& o) { glBindSampler(7, o.samplers[1]); },
         [](const Objects&) { glBindSampler(7, 0); }, [] { return onUnit(7, GL_SAMPLER_BINDING); }},
        // Set after the units: the host leaves unit 3 active.
        {"active texture unit", [](const Objects&) { glActiveTexture(GL_TEXTURE3); },
         [](const Objects&) { glActiveTexture(GL_TEXTURE6); }, [] { return integers(GL_ACTIVE_TEXTURE); }},
        {"blending", [](const Objects&) { glEnable(GL_BLEND); }, [](const Objects&) { glDisable(GL_BLEND); },
         [] { return enabled(GL_BLEND); }},
        {"blend factors", [](const Objects&) { glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE); },
         [](const Objects&) { glBlendFunc(GL_DST_COLOR, GL_ZERO); },
         [] {
             std::vector<double> v = integers(GL_BLEND_SRC_RGB);
             for (GLenum q : {GL_BLEND_DST_RGB, GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA}) v.push_back(integers(q)[0]);
             return v;
         }},
        {"blend equations", [](const Objects&) { glBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_MAX); },
         [](const Objects&) { glBlendEquation(GL_MIN); },
         [] {
             std::vector<double> v = integers(GL_BLEND_EQUATION_RGB);
             v.push_back(integers(GL_BLEND_EQUATION_ALPHA)[0]);
             return v;
         }},
        {"blend colour", [](const Objects&) { glBlendColor(0.25f, 0.5f, 0.75f, 1); },
         [](const Objects&) { glBlendColor(1, 0, 0, 0); }, [] { return floats(GL_BLEND_COLOR, 4); }},
        {"clear colour", [](const Objects&) { glClearColor(0.1f, 0.2f, 0.3f, 0.4f); },
         [](const Objects&) { glClearColor(1, 1, 1, 1); }, [] { return floats(GL_COLOR_CLEAR_VALUE, 4); }},
        {"sRGB writes", [](const Objects&) { glEnable(GL_FRAMEBUFFER_SRGB); },
         [](const Objects&) { glDisable(GL_FRAMEBUFFER_SRGB); }, [] { return enabled(GL_FRAMEBUFFER_SRGB); }},
        {"viewport", [](const Objects&) { glViewport(3, 5, 7, 11); }, [](const Objects&) { glViewport(0, 0, 2, 2); },
         [] { return integers(GL_VIEWPORT, 4); }},
        {"scissor test", [](const Objects&) { glEnable(GL_SCISSOR_TEST); },
         [](const Objects&) { glDisable(GL_SCISSOR_TEST); }, [] { return enabled(GL_SCISSOR_TEST); }},
        {"scissor box", [](const Objects&) { glScissor(1, 2, 3, 4); }, [](const Objects&) { glScissor(9, 9, 9, 9); },
         [] { return integers(GL_SCISSOR_BOX, 4); }},
        {"depth test", [](const Objects&) { glEnable(GL_DEPTH_TEST); },
         [](const Objects&) { glDisable(GL_DEPTH_TEST); }, [] { return enabled(GL_DEPTH_TEST); }},
        {"depth function", [](const Objects&) { glDepthFunc(GL_GEQUAL); },
         [](const Objects&) { glDepthFunc(GL_NEVER); }, [] { return integers(GL_DEPTH_FUNC); }},
        {"depth mask", [](const Objects&) { glDepthMask(GL_FALSE); }, [](const Objects&) { glDepthMask(GL_TRUE); },
         [] { return booleans(GL_DEPTH_WRITEMASK, 1); }},
        {"stencil test", [](const Objects&) { glEnable(GL_STENCIL_TEST); },
         [](const Objects&) { glDisable(GL_STENCIL_TEST); }, [] { return enabled(GL_STENCIL_TEST); }},
        {"face culling", [](const Objects&) { glEnable(GL_CULL_FACE); },
         [](const Objects&) { glDisable(GL_CULL_FACE); }, [] { return enabled(GL_CULL_FACE); }},
        {"cull face", [](const Objects&) { glCullFace(GL_FRONT); }, [](const Objects&) { glCullFace(GL_BACK); },
         [] { return integers(GL_CULL_FACE_MODE); }},
        {"front face", [](const Objects&) { glFrontFace(GL_CW); }, [](const Objects&) { glFrontFace(GL_CCW); },
         [] { return integers(GL_FRONT_FACE); }},
        {"polygon mode", [](const Objects&) { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); },
         [](const Objects&) { glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); }, [] { return integers(GL_POLYGON_MODE, 2); }},
        {"colour mask", [](const Objects&) { glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE); },
         [](const Objects&) { glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE); },
         [] { return booleans(GL_COLOR_WRITEMASK, 4); }},
        {"polygon offset fill", [](const Objects&) { glEnable(GL_POLYGON_OFFSET_FILL); },
         [](const Objects&) { glDisable(GL_POLYGON_OFFSET_FILL); }, [] { return enabled(GL_POLYGON_OFFSET_FILL); }},
        {"dithering", [](const Objects&) { glDisable(GL_DITHER); }, [](const Objects&) { glEnable(GL_DITHER); },
         [] { return enabled(GL_DITHER); }},
        {"unpack alignment", [](const Objects&) { glPixelStorei(GL_UNPACK_ALIGNMENT, 1); },
         [](const Objects&) { glPixelStorei(GL_UNPACK_ALIGNMENT, 8); }, [] { return integers(GL_UNPACK_ALIGNMENT); }},
        {"pack alignment", [](const Objects&) { glPixelStorei(GL_PACK_ALIGNMENT, 2); },
         [](const Objects&) { glPixelStorei(GL_PACK_ALIGNMENT, 8); }, [] { return integers(GL_PACK_ALIGNMENT); }},
        {"unpack row length", [](const Objects&) { glPixelStorei(GL_UNPACK_ROW_LENGTH, 33); },
         [](const Objects&) { glPixelStorei(GL_UNPACK_ROW_LENGTH, 0); },
         [] { return integers(GL_UNPACK_ROW_LENGTH); }},
    };
}

class SavedGlStateTest : public fxtest::ContextSuite<Objects> {
protected:
};


TEST_F(SavedGlStateTest, EveryItemOfTheHostsStateComesBackAfterThePluginChangedIt) {
    const std::vector<StateItem> items = stateItems();
    for (const StateItem& item : items) item.hostSets(*objects_);
    std::vector<std::vector<double>> before;
    for (const StateItem& item : items) before.push_back(item.read());
    {
        fxobs::SavedGlState saved;
        saved.handOver(objects_->framebuffers[2], 16, 8);
        for (const StateItem& item : items) item.pluginChanges(*objects_);
    }
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].read(), before[i]) << items[i].name;
}

TEST_F(SavedGlStateTest, ThePluginIsHandedFfglsDefaultsWithItsOutputBound) {
    for (const StateItem& item : stateItems()) item.hostSets(*objects_);
    fxobs::SavedGlState saved;
    saved.handOver(objects_->framebuffers[2], 16, 8);

    // The host's own checker finds nothing off the FFGL contract, and the output bound.
    fxhost::HostBindings output;
    output.drawFramebuffer = output.readFramebuffer = static_cast<GLint>(objects_->framebuffers[2]);
    output.viewport = {0, 0, 16, 8};
    fxhost::GlStateChecker checker;
    checker.check("handed over", output);
    for (const fxhost::GlStateViolation& v : checker.violations()) ADD_FAILURE() << fxhost::describeViolation(v);

    // And what the contract leaves to the host: no sRGB writes, scissor, stencil or odd packing.
    EXPECT_FALSE(glIsEnabled(GL_FRAMEBUFFER_SRGB));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_EQ(integers(GL_UNPACK_ALIGNMENT)[0], 4);
    EXPECT_EQ(integers(GL_UNPACK_ROW_LENGTH)[0], 0);
    EXPECT_EQ(floats(GL_COLOR_CLEAR_VALUE, 4), (std::vector<double>{0, 0, 0, 0}));
}

}  // namespace
