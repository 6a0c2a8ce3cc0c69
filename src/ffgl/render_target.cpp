#include "ffgl/render_target.h"

#include "ffgl/scoped_bindings.h"

namespace ffglex {
namespace {

// How each format is uploaded empty and filtered: integer texels are read whole
// (texelFetch), and an integer texture with linear filtering would be incomplete.
struct FormatTraits {
    GLenum internalFormat, transferFormat, transferType, filter;
};
constexpr FormatTraits kFormats[] = {
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR},
    {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, GL_NEAREST},
    // OpenGL ES takes a two-channel format only with a two-channel transfer.
    {GL_RG32F, GL_RG, GL_FLOAT, GL_LINEAR},
};
constexpr FormatTraits kFloatFormat{0, GL_RGBA, GL_FLOAT, GL_LINEAR};

const FormatTraits& traitsOf(GLenum internalFormat) {
    for (const FormatTraits& f : kFormats)
        if (f.internalFormat == internalFormat) return f;
    return kFloatFormat;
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
        const FormatTraits& traits = traitsOf(internalFormat);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, traits.transferFormat,
                     traits.transferType, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(traits.filter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(traits.filter));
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
