// The two pictures the web host hands the plug-in: the input texture (RGBA8, premultiplied,
// GL's bottom row first) and the output framebuffer it draws into (RGBA8).
#pragma once

#include <cstdint>

#include "ffgl/abi.h"
#include "fxhost/media/image.h"
#include "gl_names.h"

namespace fxweb {

// Whether a width x height texture fits `limit` (the context's GL_MAX_TEXTURE_SIZE).
bool fitsTextureLimit(int width, int height, int limit);

class InputTexture {
public:
    // `limit`: the context's texture size limit, read once (it never changes).
    explicit InputTexture(int limit = 0) : limit_(limit) {}
    // Makes storage for a width x height picture when the size changes (cleared to
    // transparent black) and returns the texture; the page uploads into it. 0, with the
    // texture before kept, for a size past the context's limit.
    GLuint prepare(int width, int height);
    // Uploads a straight-alpha RGBA8 picture, top row first (an ImageData's bytes):
    // premultiplied and flipped here, rounded as the desktop host rounds its pictures.
    // False for a size past the context's limit.
    bool uploadStraight(const std::uint8_t* rgba, int width, int height);

    // The record PROCESS_OPENGL gets; null handle while nothing was prepared.
    FFGLTextureStruct record() const;
    bool empty() const { return texture_.id() == 0; }

private:
    int limit_;
    TextureName texture_;
    int width_ = 0;
    int height_ = 0;
    fxhost::Image staging_;  // uploadStraight's picture, kept: one comes every frame
};

class OutputTarget {
public:
    explicit OutputTarget(int limit = 0) : limit_(limit) {}
    // (Re)makes the RGBA8 texture and framebuffer; false past the context's texture size
    // limit or when the framebuffer is incomplete.
    bool resize(int width, int height);
    GLuint framebuffer() const { return framebuffer_.id(); }
    GLuint texture() const { return texture_.id(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Sets every texel to transparent black.
    void clear();

private:
    int limit_;
    TextureName texture_;
    FramebufferName framebuffer_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace fxweb
