#include "fxhost/gl/input_texture.h"

#include <vector>

namespace fxhost {

void InputTexture::upload(const Image& picture, int padding) {
    const auto width = static_cast<std::uint32_t>(picture.width);
    const auto height = static_cast<std::uint32_t>(picture.height);
    const auto hwWidth = width + static_cast<std::uint32_t>(padding);
    const auto hwHeight = height + static_cast<std::uint32_t>(padding);
    const bool reallocate = !texture_ || record_.Width != width || record_.Height != height ||
                            record_.HardwareWidth != hwWidth || record_.HardwareHeight != hwHeight;
    if (reallocate) texture_ = std::make_unique<GlTexture>();

    ScopedTexture2D bind(texture_->id());
    if (reallocate) {
        std::vector<std::uint8_t> fill(static_cast<size_t>(hwWidth) * hwHeight * 4);
        for (size_t i = 0; i < fill.size(); i += 4)
            for (size_t c = 0; c < 4; ++c) fill[i + c] = kPadding[c];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(hwWidth), static_cast<GLsizei>(hwHeight), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, fill.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        record_ = {width, height, hwWidth, hwHeight, texture_->id()};
    }
    // GL's first row is the bottom one.
    const std::vector<std::uint8_t> bottomFirst = rowsReversed(picture.rgba, picture.width, picture.height);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    bottomFirst.data());
}

}  // namespace fxhost
