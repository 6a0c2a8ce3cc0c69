// The host's own GL objects (move-only, deleted with their owner) and scoped bindings
// that put back what they changed, so the host hands the plug-in the state it expects.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "fxhost/gl/gl.h"
#include "fxhost/media/image.h"

namespace fxhost {

class GlTexture {
public:
    GlTexture() { glGenTextures(1, &id_); }
    ~GlTexture() { if (id_) glDeleteTextures(1, &id_); }
    GlTexture(GlTexture&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    GlTexture& operator=(GlTexture&& other) noexcept { std::swap(id_, other.id_); return *this; }
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};

class GlFramebuffer {
public:
    GlFramebuffer() { glGenFramebuffers(1, &id_); }
    ~GlFramebuffer() { if (id_) glDeleteFramebuffers(1, &id_); }
    GlFramebuffer(GlFramebuffer&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    GlFramebuffer& operator=(GlFramebuffer&& other) noexcept { std::swap(id_, other.id_); return *this; }
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};

class GlSampler {
public:
    GlSampler() { glGenSamplers(1, &id_); }
    ~GlSampler() { if (id_) glDeleteSamplers(1, &id_); }
    GlSampler(GlSampler&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    GlSampler& operator=(GlSampler&& other) noexcept { std::swap(id_, other.id_); return *this; }
    GlSampler(const GlSampler&) = delete;
    GlSampler& operator=(const GlSampler&) = delete;
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};

// Binds a framebuffer for drawing and reading; restores both previous bindings.
class ScopedFramebuffer {
public:
    explicit ScopedFramebuffer(GLuint framebuffer);
    ~ScopedFramebuffer();
    ScopedFramebuffer(const ScopedFramebuffer&) = delete;
    ScopedFramebuffer& operator=(const ScopedFramebuffer&) = delete;

private:
    GLint previousDraw_ = 0;
    GLint previousRead_ = 0;
};

class ScopedViewport {
public:
    ScopedViewport(GLint x, GLint y, GLsizei width, GLsizei height);
    ~ScopedViewport();
    ScopedViewport(const ScopedViewport&) = delete;
    ScopedViewport& operator=(const ScopedViewport&) = delete;

private:
    std::array<GLint, 4> previous_{};
};

// Binds a 2D texture on the active unit; restores the previous one.
class ScopedTexture2D {
public:
    explicit ScopedTexture2D(GLuint texture);
    ~ScopedTexture2D();
    ScopedTexture2D(const ScopedTexture2D&) = delete;
    ScopedTexture2D& operator=(const ScopedTexture2D&) = delete;

private:
    GLint previous_ = 0;
};

// A colour texture with its framebuffer: the host's output. RGBA8 as most hosts draw,
// or a float format (GL_RGBA16F, GL_RGBA32F), where a NaN the plug-in draws stays NaN.
class RenderTarget {
public:
    RenderTarget(int width, int height, GLenum internalFormat = GL_RGBA8);
    GLuint framebuffer() const { return framebuffer_.id(); }
    GLuint texture() const { return texture_.id(); }
    int width() const { return width_; }
    int height() const { return height_; }
    bool complete() const { return complete_; }
    GLenum internalFormat() const { return internalFormat_; }
    // The pixels as RGBA8, top row first.
    Image read() const;
    // The texels as floats (four a texel), bottom row first.
    std::vector<float> readFloats() const;

private:
    GlTexture texture_;
    GlFramebuffer framebuffer_;
    int width_;
    int height_;
    GLenum internalFormat_;
    bool complete_ = false;
};

}  // namespace fxhost
