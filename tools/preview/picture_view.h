// The pictures in the window: the effect's output (and the input on request) drawn over a
// checkerboard, each scaled alike, keeping their aspect, to fill the area left of the
// control panel: side by side or stacked, whichever gives the larger pictures. Texels are
// magnified as squares, so a picture shows its own pixels. Premultiplied pictures blend as
// such.
#pragma once

#include <cstdint>

#include "fxhost/gl/gl.h"
#include "fxhost/gl/objects.h"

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

// The window's size at start: the panel's height (or the pictures' own, when larger), and
// the width at which the pictures, scaled to that height, fill the area beside the panel.
void windowSizeFor(int pictureWidth, int pictureHeight, bool showInput, int& width, int& height);

// Where the pictures go in an area from the window's top-left corner.
struct PictureLayout {
    int width = 0, height = 0;  // each picture's size on screen, whole pixels
    int outputX = 0, outputY = 0;
    int inputX = 0, inputY = 0;  // beside or below the output
    bool stacked = false;
};
PictureLayout layoutPictures(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight, bool showInput);

// How the pictures are sampled: texels magnified as squares (nearest), minified linearly.
// Bound on ImGui's unit while a picture draws; the textures are the host's and the
// plug-in's, their own filtering stays as it is. Needs the window's GL context current.
class PictureSampler {
public:
    PictureSampler();
    GLuint id() const { return sampler_.id(); }

private:
    fxhost::GlSampler sampler_;
};

struct PictureSet {
    GLuint sampler = 0;  // a PictureSampler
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
