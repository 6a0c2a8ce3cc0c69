// Scoped GL bindings. A framebuffer binding restores the previous draw and read
// framebuffers, a viewport the previous viewport; program, vertex-array and texture
// bindings go back to 0 (texture unit 0 active), which is the state a host hands over.
#pragma once

#include "ffgl/gl.h"

namespace ffglex {

class ScopedFBOBinding {
public:
    explicit ScopedFBOBinding(GLuint framebuffer) {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }
    ~ScopedFBOBinding() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_));
    }
    ScopedFBOBinding(const ScopedFBOBinding&) = delete;
    ScopedFBOBinding& operator=(const ScopedFBOBinding&) = delete;

private:
    GLint draw_ = 0, read_ = 0;
};

// A viewport for a scope; the one before it comes back at scope end.
class ScopedViewport {
public:
    ScopedViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
        glGetIntegerv(GL_VIEWPORT, saved_);
        glViewport(x, y, width, height);
    }
    ~ScopedViewport() { glViewport(saved_[0], saved_[1], saved_[2], saved_[3]); }
    ScopedViewport(const ScopedViewport&) = delete;
    ScopedViewport& operator=(const ScopedViewport&) = delete;

private:
    GLint saved_[4] = {};
};

class ScopedShaderBinding {
public:
    explicit ScopedShaderBinding(GLuint program) { glUseProgram(program); }
    ~ScopedShaderBinding() { glUseProgram(0); }
    ScopedShaderBinding(const ScopedShaderBinding&) = delete;
    ScopedShaderBinding& operator=(const ScopedShaderBinding&) = delete;
};

class ScopedVAOBinding {
public:
    explicit ScopedVAOBinding(GLuint vertexArray) { glBindVertexArray(vertexArray); }
    ~ScopedVAOBinding() { glBindVertexArray(0); }
    ScopedVAOBinding(const ScopedVAOBinding&) = delete;
    ScopedVAOBinding& operator=(const ScopedVAOBinding&) = delete;
};

// Binds a texture on a unit; at scope end unbinds it there and makes unit 0 active.
class ScopedTextureBinding {
public:
    ScopedTextureBinding(GLenum target, GLuint texture, GLuint unit = 0) : target_(target), unit_(unit) {
        glActiveTexture(GL_TEXTURE0 + unit_);
        glBindTexture(target_, texture);
    }
    ~ScopedTextureBinding() {
        glActiveTexture(GL_TEXTURE0 + unit_);
        glBindTexture(target_, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    ScopedTextureBinding(const ScopedTextureBinding&) = delete;
    ScopedTextureBinding& operator=(const ScopedTextureBinding&) = delete;

private:
    GLenum target_;
    GLuint unit_;
};

// Binds a sampler object on a unit, overriding its texture's sampling; at scope end the unit
// has no sampler again.
class ScopedSamplerBinding {
public:
    ScopedSamplerBinding(GLuint unit, GLuint sampler) : unit_(unit) { glBindSampler(unit_, sampler); }
    ~ScopedSamplerBinding() { glBindSampler(unit_, 0); }
    ScopedSamplerBinding(const ScopedSamplerBinding&) = delete;
    ScopedSamplerBinding& operator=(const ScopedSamplerBinding&) = delete;

private:
    GLuint unit_;
};

class Scoped2DTextureBinding : public ScopedTextureBinding {
public:
    explicit Scoped2DTextureBinding(GLuint texture, GLuint unit = 0)
        : ScopedTextureBinding(GL_TEXTURE_2D, texture, unit) {}
};

// Premultiplied "over" blending (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) for a scope; restores
// whether blending was on, its factors and its equations.
class ScopedOverBlending {
public:
    ScopedOverBlending() {
        enabled_ = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb_);
        glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb_);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha_);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha_);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &equationRgb_);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &equationAlpha_);
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    ~ScopedOverBlending() {
        glBlendEquationSeparate(static_cast<GLenum>(equationRgb_), static_cast<GLenum>(equationAlpha_));
        glBlendFuncSeparate(static_cast<GLenum>(srcRgb_), static_cast<GLenum>(dstRgb_), static_cast<GLenum>(srcAlpha_),
                            static_cast<GLenum>(dstAlpha_));
        if (!enabled_) glDisable(GL_BLEND);
    }
    ScopedOverBlending(const ScopedOverBlending&) = delete;
    ScopedOverBlending& operator=(const ScopedOverBlending&) = delete;

private:
    GLboolean enabled_ = GL_FALSE;
    GLint srcRgb_ = GL_ONE, dstRgb_ = GL_ZERO, srcAlpha_ = GL_ONE, dstAlpha_ = GL_ZERO;
    GLint equationRgb_ = GL_FUNC_ADD, equationAlpha_ = GL_FUNC_ADD;
};

// Point sizes from the vertex stage (GL_PROGRAM_POINT_SIZE) for a scope; restores the switch.
// Where there is no switch (WebGL2) the sizes are always on and nothing is called.
class ScopedProgramPointSize {
public:
    ScopedProgramPointSize() : enabled_(kProgramPointSizeSwitch ? glIsEnabled(GL_PROGRAM_POINT_SIZE) : GL_TRUE) {
        if (kProgramPointSizeSwitch) glEnable(GL_PROGRAM_POINT_SIZE);
    }
    ~ScopedProgramPointSize() {
        if (!enabled_) glDisable(GL_PROGRAM_POINT_SIZE);
    }
    ScopedProgramPointSize(const ScopedProgramPointSize&) = delete;
    ScopedProgramPointSize& operator=(const ScopedProgramPointSize&) = delete;

private:
    GLboolean enabled_;
};

// The scissor test on for a scope (the box set by the caller); restores whether it was on
// and its box.
class ScopedScissorTest {
public:
    ScopedScissorTest() {
        enabled_ = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_SCISSOR_BOX, box_);
        glEnable(GL_SCISSOR_TEST);
    }
    ~ScopedScissorTest() {
        glScissor(box_[0], box_[1], box_[2], box_[3]);
        if (!enabled_) glDisable(GL_SCISSOR_TEST);
    }
    ScopedScissorTest(const ScopedScissorTest&) = delete;
    ScopedScissorTest& operator=(const ScopedScissorTest&) = delete;

private:
    GLboolean enabled_ = GL_FALSE;
    GLint box_[4] = {};
};

}  // namespace ffglex
