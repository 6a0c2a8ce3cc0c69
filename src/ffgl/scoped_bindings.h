// Scoped GL bindings. A framebuffer binding restores the previous draw and read
// framebuffers; program, vertex-array and texture bindings go back to 0 (texture unit 0
// active), which is the state a host hands over.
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

class Scoped2DTextureBinding : public ScopedTextureBinding {
public:
    explicit Scoped2DTextureBinding(GLuint texture, GLuint unit = 0)
        : ScopedTextureBinding(GL_TEXTURE_2D, texture, unit) {}
};

}  // namespace ffglex
