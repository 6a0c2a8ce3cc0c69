// How a video's display matrix turns its coded pictures upright, as players show them: a
// quarter turn (a phone held upright) and a mirror (a front camera). Pictures are turned
// on the CPU after decoding, before the effect sees them.
#pragma once

#include <cstdint>

#include "fxhost/media/image.h"

namespace fxhost {

// Upright pixel (X, Y) shows coded pixel (sx, sy) of a W x H picture:
//   not transposed: sx = mirrorX ? W-1-X : X,  sy = mirrorY ? H-1-Y : Y
//   transposed:     sx = mirrorY ? W-1-Y : Y,  sy = mirrorX ? H-1-X : X  (upright is H x W)
struct Orientation {
    bool transposed = false;
    bool mirrorX = false;
    bool mirrorY = false;
    bool upright() const { return !transposed && !mirrorX && !mirrorY; }
};

// From a display matrix: nine 32-bit entries in libavutil's layout (16.16 fixed point for
// the 2 x 2 part), mapping a coded pixel (p, q) to the shown (a p + c q, b p + d q) plus
// an offset, y down. A matrix that is no quarter turn or mirror (a slant) is left alone.
Orientation orientationOf(const std::int32_t matrix[9]);

// The upright size of a width x height coded picture.
void uprightSize(Orientation orientation, int& width, int& height);

// `coded` turned upright into `target` with its top left at (x, y); target must hold it.
void placeUpright(const Image& coded, Orientation orientation, Image& target, int x, int y);

}  // namespace fxhost
