#include "fxhost/media/fit.h"

#include <algorithm>
#include <cmath>

namespace fxhost {

Placement fitInside(double aspect, int frameWidth, int frameHeight) {
    Placement whole{0, 0, frameWidth, frameHeight};
    if (!(aspect > 0) || frameWidth <= 0 || frameHeight <= 0) return whole;
    const long width = std::lround(frameHeight * aspect);
    if (width < frameWidth - 1) {  // narrower: bars left and right
        const int w = static_cast<int>(std::max(1L, width));
        return {(frameWidth - w) / 2, 0, w, frameHeight};
    }
    const long height = std::lround(frameWidth / aspect);
    if (height < frameHeight - 1) {  // wider: bars above and below
        const int h = static_cast<int>(std::max(1L, height));
        return {0, (frameHeight - h) / 2, frameWidth, h};
    }
    return whole;
}

}  // namespace fxhost
