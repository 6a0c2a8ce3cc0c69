// Shared pieces of the analysis-pass GL tests: textures built from float images, pairs
// of targets, a quad, and small CPU helpers (texel access, clamped bilinear sampling,
// smoothstep) for the reference values.
#pragma once

#include "ffgl/gl_objects.h"
#include "ffgl/ping_pong.h"
#include "ffgl/quad.h"
#include "ffgl/render_target.h"
#include "ffgl/scoped_bindings.h"
#include "support/gl_test.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace fxtest::analysis {

using Rgba = std::array<float, 4>;

// An RGBA float image, bottom row first, as the GL reads it back.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<float> texels;

    Image() = default;
    Image(int w, int h, Rgba fill = {0, 0, 0, 0}) : width(w), height(h), texels(size_t(w * h * 4)) {
        for (int i = 0; i < w * h; ++i) std::copy(fill.begin(), fill.end(), texels.begin() + i * 4);
    }
    Image(int w, int h, std::vector<float> data) : width(w), height(h), texels(std::move(data)) {}

    Rgba at(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const float* t = &texels[size_t((y * width + x) * 4)];
        return {t[0], t[1], t[2], t[3]};
    }
    float at(int x, int y, int channel) const { return at(x, y)[size_t(channel)]; }
    void set(int x, int y, Rgba value) {
        std::copy(value.begin(), value.end(), texels.begin() + (y * width + x) * 4);
    }
};

inline Image readTarget(const ffglex::RenderTarget& target) {
    return Image(target.width(), target.height(), fxtest::readTexture(target.texture(), target.width(), target.height()));
}

// A texture holding the image: linear filtering, clamp to edge, like the render targets.
inline ffglex::Texture makeTexture(const Image& image, GLenum internalFormat) {
    ffglex::Texture texture = ffglex::Texture::create();
    ffglex::Scoped2DTextureBinding bound(texture.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), image.width, image.height, 0, GL_RGBA,
                 GL_FLOAT, image.texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// Replaces the texture's contents (same size).
inline void updateTexture(const ffglex::Texture& texture, const Image& image) {
    ffglex::Scoped2DTextureBinding bound(texture.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_FLOAT, image.texels.data());
}

inline void clearTarget(const ffglex::RenderTarget& target) {
    ffglex::ScopedFBOBinding bound(target.framebuffer());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Both members created and cleared, warm-up counter at 2.
inline bool makePair(ffglex::PingPong& pair, int width, int height, GLenum format) {
    if (!pair[0].create(width, height, format) || !pair[1].create(width, height, format)) return false;
    clearTarget(pair[0]);
    clearTarget(pair[1]);
    pair.restartWarmUp();
    return true;
}

// The value an 8-bit normalised channel stores for v.
inline float quantise8(float v) { return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f; }

inline float smoothstepRef(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

inline float lumaOf(const Rgba& c) { return 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2]; }

// GL_LINEAR sampling with clamp to edge at texture coordinate (u, v).
inline Rgba bilinear(const Image& image, float u, float v) {
    const float x = u * static_cast<float>(image.width) - 0.5f;
    const float y = v * static_cast<float>(image.height) - 0.5f;
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    Rgba out{};
    for (int c = 0; c < 4; ++c) {
        const float bottom = image.at(x0, y0, c) * (1 - fx) + image.at(x0 + 1, y0, c) * fx;
        const float top = image.at(x0, y0 + 1, c) * (1 - fx) + image.at(x0 + 1, y0 + 1, c) * fx;
        out[size_t(c)] = bottom * (1 - fy) + top * fy;
    }
    return out;
}

// The field slopes pass's two results worked out on the CPU: texel (x + 1, y + 1) of the
// bordered targets holds field texel (x, y)'s differences two texels either side, the
// field's indices clamped to the edge (x and y from -1 to the size, the border included).
struct FieldSlopes {
    Image heightAndLuma;  // the height's (0.65 b + 0.35 g) and the luma's (a) slopes
    Image mask;           // the mask's (r) slopes, 0, 1
};

inline FieldSlopes fieldSlopesOf(const Image& field) {
    auto height = [&](int x, int y) { return 0.65f * field.at(x, y, 2) + 0.35f * field.at(x, y, 1); };
    FieldSlopes slopes{Image(field.width + 2, field.height + 2), Image(field.width + 2, field.height + 2)};
    for (int y = -1; y <= field.height; ++y)
        for (int x = -1; x <= field.width; ++x) {
            const Rgba x1 = field.at(x + 2, y), x0 = field.at(x - 2, y), y1 = field.at(x, y + 2), y0 = field.at(x, y - 2);
            slopes.heightAndLuma.set(x + 1, y + 1, {height(x + 2, y) - height(x - 2, y), height(x, y + 2) - height(x, y - 2),
                                                    x1[3] - x0[3], y1[3] - y0[3]});
            slopes.mask.set(x + 1, y + 1, {x1[0] - x0[0], y1[0] - y0[0], 0.0f, 1.0f});
        }
    return slopes;
}

// GL tests of the analysis passes: a quad, and the viewport put back after each test.
class AnalysisGlTest : public fxtest::GlTest {
protected:
    void SetUp() override {
        fxtest::GlTest::SetUp();
        if (HasFatalFailure()) return;
        glGetIntegerv(GL_VIEWPORT, viewport_);
        ASSERT_TRUE(quad_.create());
    }
    void TearDown() override {
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        fxtest::GlTest::TearDown();
    }
    ffglex::Quad quad_;

private:
    GLint viewport_[4] = {};
};

}  // namespace fxtest::analysis
