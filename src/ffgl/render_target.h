// One framebuffer with one 2D colour texture: linear filtering (nearest for the integer
// format RGBA32UI), clamp to edge, no depth.
#pragma once

#include "ffgl/debug_labels.h"
#include "ffgl/gl_objects.h"

namespace ffglex {

class RenderTarget {
public:
    RenderTarget() = default;

    // Creates the texture and framebuffer; false (and nothing kept) when the framebuffer
    // is incomplete or a size is not positive or beyond GL_MAX_TEXTURE_SIZE.
    bool create(int width, int height, GLenum internalFormat);
    void release();
    // Names the texture and the framebuffer for a frame capture (constant text).
    void label(const DebugLabels& labels, const char* name) const {
        labels.label(LabelledObject::Texture, texture_.id(), name);
        labels.label(LabelledObject::Framebuffer, framebuffer_.id(), name);
    }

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
