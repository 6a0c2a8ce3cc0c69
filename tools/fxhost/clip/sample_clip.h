// The built-in sample input: a synthetic performer, generated in code at any size and for
// any frame number. A figure (head, torso, swinging arms, stepping legs) with soft
// anti-aliased edges and some texture in its luma, on a fully transparent background;
// colours premultiplied. The same size and frame number always give the same picture.
#pragma once

#include "fxhost/media/image.h"

namespace fxhost {

// Frames in one full swing of the arms.
constexpr int kPerformerCycleFrames = 36;

Image performerFrame(int width, int height, int frameIndex);

}  // namespace fxhost
