// One framebuffer with one 2D colour texture: linear filtering (nearest for the integer
// format RGBA32UI), clamp to edge, no depth.
#pragma once

#include "ffgl/gl_objects.h"

namespace ffglex {

class RenderTarget {
public:
    RenderTarget() = default;

    // Creates the texture and framebuffer; false (and nothing kept) when the framebuffer
    // is incomplete or a size is not positive or beyond GL_MAX_TEXTURE_SIZE.
    bool create(int width, int height, GLenum internalFormat);
    void release();

    bool valid() const { return framebuffer_.valid(); }
    int width() const { return width_; }
    int height() const { return height_; }
    GLenum internalFormat() const { return internalFormat_; }
    GLuint texture() const { return texture_.id(); }
    GLuint framebuffer() const { return framebuffer_.id(); }

private:
    Texture texture_;
    Framebuffer framebuffer_;
    int width_ = 0, height_ = 0;
    GLenum internalFormat_ = 0;
};

}  // namespace ffglex
