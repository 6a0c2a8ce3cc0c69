// The pictures in the window: the effect's output (and the input beside it on request)
// drawn over a checkerboard from the window's top-left corner, each scaled alike to fit
// the area left of the control panel. Premultiplied pictures blend as such.
#pragma once

#include <cstdint>

#include "fxhost/gl.h"

namespace preview {

constexpr int kPanelWidth = 380;  // the control panel at the window's right edge
constexpr int kMinWindowHeight = 720;  // room for the panel
constexpr int kCheckerCell = 16;  // pixels
constexpr std::uint8_t kCheckerLight = 153;
constexpr std::uint8_t kCheckerDark = 102;

// The grey of the checkerboard at a window pixel of a picture (x, y from its top-left).
inline std::uint8_t checkerAt(int x, int y) {
    return ((x / kCheckerCell) + (y / kCheckerCell)) % 2 ? kCheckerDark : kCheckerLight;
}

// The window size that shows the pictures at their own size beside the panel.
void windowSizeFor(int pictureWidth, int pictureHeight, bool showInput, int& width, int& height);

struct PictureSet {
    GLuint output = 0;  // premultiplied RGBA textures, bottom row first
    GLuint input = 0;   // 0: not shown
    int width = 0;      // both pictures' size
    int height = 0;
    int inputHardwareWidth = 0;  // the input texture may be larger than its picture
    int inputHardwareHeight = 0;
};

// Adds the pictures to ImGui's background for the window's drawable size.
void drawPictures(const PictureSet& pictures, int windowWidth, int windowHeight);

}  // namespace preview
