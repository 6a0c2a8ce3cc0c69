/*
 * Makes and fills the textures on both sides of the plug-in. A picture is premultiplied and
 * flipped in a staging image, then copied into a texture that is remade only when the size
 * changes; the output gets a texture with a framebuffer around it. Sizes are checked against the
 * context's limit before anything is allocated. The context must be current, and binding 0 is left
 * behind after the work.
 */
#include "host_textures.h"

#include <algorithm>
#include <vector>

namespace fxweb {
namespace {

void allocateRgba8(GLuint texture, int width, int height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    const std::vector<std::uint8_t> clear(static_cast<size_t>(width) * height * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
    // GL's default minifying filter expects mipmaps; none are made here, so without this the
    // texture would be incomplete and read as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace

// A limit of 0, the default of both classes, refuses every size.
bool fitsTextureLimit(int width, int height, int limit) {
    return width > 0 && height > 0 && width <= limit && height <= limit;
}

GLuint InputTexture::prepare(int width, int height) {
    if (!fitsTextureLimit(width, height, limit_)) return 0;
    if (texture_.id() == 0 || width != width_ || height != height_) {
        // The assignment deletes the old texture, so a handle returned earlier is dead after a
        // size change.
        texture_ = makeTexture();
        allocateRgba8(texture_.id(), width, height);
        width_ = width;
        height_ = height;
    }
    return texture_.id();
}

bool InputTexture::uploadStraight(const std::uint8_t* rgba, int width, int height) {
    if (!fitsTextureLimit(width, height, limit_)) return false;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    staging_.width = width;
    staging_.height = height;
    staging_.rgba.assign(rgba, rgba + row * height);
    fxhost::premultiplyAlpha(staging_);
    // GL's bottom row first.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(staging_.pixel(0, y), staging_.pixel(0, y) + row, staging_.pixel(0, height - 1 - y));
    glBindTexture(GL_TEXTURE_2D, prepare(width, height));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, staging_.rgba.data());
    // 4 is GL's default, put back because the plug-in uploads in the same context.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

FFGLTextureStruct InputTexture::record() const {
    const auto w = static_cast<FFGLuint>(width_), h = static_cast<FFGLuint>(height_);
    return {w, h, w, h, texture_.id()};
}

bool OutputTarget::resize(int width, int height) {
    if (!fitsTextureLimit(width, height, limit_)) return false;
    texture_ = makeTexture();
    allocateRgba8(texture_.id(), width, height);
    framebuffer_ = makeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_.id(), 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    width_ = width;
    height_ = height;
    return complete;
}

void OutputTarget::clear() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace fxweb
