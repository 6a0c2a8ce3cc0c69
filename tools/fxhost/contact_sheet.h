// One picture of evenly spaced frames of a clip, as thumbnails in a grid over black.
#pragma once

#include <vector>

#include "fxhost/image.h"

namespace fxhost {

// `picks` frame indices spread evenly over [0, count), first and last included; fewer
// when the clip is shorter.
std::vector<int> evenlySpacedFrames(int count, int picks);

// Thumbnails of `thumbWidth` pixels (height keeps each frame's aspect), `columns` to a
// row, composited over black (the frames are straight alpha, as in their PNG files).
Image makeContactSheet(const std::vector<Image>& frames, int columns, int thumbWidth);

}  // namespace fxhost
