// One picture of evenly spaced frames of a clip: each frame's input beside its output,
// both over a checkerboard so that transparent and dimmed parts stay visible.
#pragma once

#include <vector>

#include "fxhost/media/image.h"

namespace fxhost {

struct SheetFrame {
    Image input;  // premultiplied
    Image output;
};

// `picks` frame indices spread evenly over [0, count), first and last included; fewer
// when the clip is shorter.
std::vector<int> evenlySpacedFrames(int count, int picks);

// A premultiplied picture box-filtered to `width` pixels (height keeps the aspect).
Image thumbnail(const Image& frame, int width);

// `columns` input/output pairs to a row, each picture `thumbWidth` wide, over a checkerboard,
// on black.
Image makeContactSheet(const std::vector<SheetFrame>& frames, int columns, int thumbWidth);

}  // namespace fxhost
