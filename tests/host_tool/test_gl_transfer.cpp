// Pictures into and out of GL: the input texture (picture lower-left inside a padded
// allocation) and the read-back of a framebuffer, both with the right row order.
#include <gtest/gtest.h>

#include <vector>

#include "fxhost/gl/objects.h"
#include "fxhost/gl/input_texture.h"
#include "host_tool/gl_fixture.h"

namespace {

using fxhost::Image;

// A picture whose every pixel tells its position: r = x, g = y (top row 0), b = 7, a = 255.
Image positionPicture(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 7;
            p[3] = 255;
        }
    return image;
}

// The texture's texels in GL order (bottom row first).
std::vector<std::uint8_t> readTexture(GLuint texture, int width, int height) {
    fxhost::GlFramebuffer framebuffer;
    fxhost::ScopedFramebuffer bind(framebuffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<std::uint8_t> texels(static_cast<size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

using GlTransferTest = fxtest::HostGlTest;

TEST_F(GlTransferTest, InputTexturePutsThePictureLowerLeftInsideThePadding) {
    const int width = 6, height = 4, pad = 3;
    fxhost::InputTexture input;
    input.upload(positionPicture(width, height), pad);

    const FFGLTextureStruct& record = input.record();
    EXPECT_EQ(record.Width, 6u);
    EXPECT_EQ(record.Height, 4u);
    EXPECT_EQ(record.HardwareWidth, 9u);
    EXPECT_EQ(record.HardwareHeight, 7u);
    ASSERT_NE(record.Handle, 0u);

    const int hwWidth = width + pad, hwHeight = height + pad;
    const std::vector<std::uint8_t> texels = readTexture(record.Handle, hwWidth, hwHeight);
    for (int row = 0; row < hwHeight; ++row)
        for (int x = 0; x < hwWidth; ++x) {
            const std::uint8_t* t = &texels[(static_cast<size_t>(row) * hwWidth + x) * 4];
            if (x < width && row < height) {
                // GL row 0 is the picture's bottom row.
                EXPECT_EQ(t[0], x);
                EXPECT_EQ(t[1], height - 1 - row);
                EXPECT_EQ(t[2], 7);
            } else {
                for (int c = 0; c < 4; ++c) EXPECT_EQ(t[c], fxhost::InputTexture::kPadding[c]) << x << "," << row;
            }
        }
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << "upload must leave no texture bound";
}

TEST_F(GlTransferTest, InputTextureKeepsItsAllocationWhileTheSizeStays) {
    fxhost::InputTexture input;
    input.upload(positionPicture(4, 4), 2);
    const GLuint first = input.record().Handle;
    input.upload(positionPicture(4, 4), 2);
    EXPECT_EQ(input.record().Handle, first);
    input.upload(positionPicture(5, 4), 2);
    EXPECT_EQ(input.record().Width, 5u);
    EXPECT_EQ(input.record().HardwareWidth, 7u);
}

TEST_F(GlTransferTest, ReadBackIsTopRowFirst) {
    fxhost::RenderTarget target(5, 4);
    ASSERT_TRUE(target.complete());
    {
        fxhost::ScopedFramebuffer bind(target.framebuffer());
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // GL's bottom row red.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 5, 1);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
    }
    const Image image = target.read();
    ASSERT_EQ(image.width, 5);
    ASSERT_EQ(image.height, 4);
    EXPECT_EQ(image.pixel(2, 3)[0], 255) << "GL's bottom row is the picture's last";
    EXPECT_EQ(image.pixel(2, 3)[2], 0);
    EXPECT_EQ(image.pixel(2, 0)[0], 0);
    EXPECT_EQ(image.pixel(2, 0)[2], 255);
}

}  // namespace
