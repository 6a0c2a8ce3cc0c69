#include "ffgl/render_target.h"

#include "ffgl/scoped_bindings.h"

namespace ffglex {
namespace {

// Pixel transfer type of the initial (empty) upload: bytes for RGBA8, floats otherwise.
GLenum transferTypeFor(GLenum internalFormat) {
    return internalFormat == GL_RGBA8 ? GL_UNSIGNED_BYTE : GL_FLOAT;
}

}  // namespace

bool RenderTarget::create(int width, int height, GLenum internalFormat) {
    release();
    if (width <= 0 || height <= 0) return false;
    // Past the context's limit there is nothing to allocate: glTexImage2D would only
    // raise an error.
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    if (width > limit || height > limit) return false;

    Texture texture = Texture::create();
    if (!texture.valid()) return false;
    {
        Scoped2DTextureBinding bound(texture.id());
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, GL_RGBA,
                     transferTypeFor(internalFormat), nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    Framebuffer framebuffer = Framebuffer::create();
    if (!framebuffer.valid()) return false;
    GLenum status = 0;
    {
        ScopedFBOBinding bound(framebuffer.id());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id(), 0);
        status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    if (status != GL_FRAMEBUFFER_COMPLETE) return false;

    texture_ = std::move(texture);
    framebuffer_ = std::move(framebuffer);
    width_ = width;
    height_ = height;
    internalFormat_ = internalFormat;
    return true;
}

void RenderTarget::release() {
    framebuffer_.reset();
    texture_.reset();
    width_ = height_ = 0;
    internalFormat_ = 0;
}

}  // namespace ffglex
