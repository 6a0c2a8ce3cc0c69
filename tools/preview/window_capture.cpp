/*
 * Copies the back buffer into an image and puts back the read framebuffer and pack alignment it
 * found.
 */
#include "preview/window_capture.h"

#include "fxhost/gl/gl.h"

namespace preview {

fxhost::Image readWindow(int width, int height) {
    fxhost::Image image(width, height);
    GLint previousRead = 0, previousPack = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousPack);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Packs rows without gaps: at alignment 8 a row of 3 pixels, 12 bytes, would take 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, previousPack);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    // GL returns the bottom row first.
    image.rgba = fxhost::rowsReversed(image.rgba, width, height);
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace preview
