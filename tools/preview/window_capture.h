// The window's picture as the user sees it: the back buffer before the swap.
#pragma once

#include "fxhost/media/image.h"

namespace preview {

// Opaque RGBA8, top row first, of the default framebuffer's back buffer.
fxhost::Image readWindow(int width, int height);

}  // namespace preview
