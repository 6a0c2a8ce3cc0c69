#include "fxhost/media/orientation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace fxhost {

Orientation orientationOf(const std::int32_t matrix[9]) {
    const double a = matrix[0], b = matrix[1], c = matrix[3], d = matrix[4];
    // A quarter turn or mirror has two zero entries and two of one size; allow rounding.
    const double scale = std::max(std::max(std::fabs(a), std::fabs(b)), std::max(std::fabs(c), std::fabs(d)));
    if (scale <= 0) return {};
    const double tolerance = scale * 1e-3;
    auto zero = [tolerance](double v) { return std::fabs(v) <= tolerance; };
    Orientation o;
    if (zero(b) && zero(c) && !zero(a) && !zero(d)) {
        o.mirrorX = a < 0;
        o.mirrorY = d < 0;
    } else if (zero(a) && zero(d) && !zero(b) && !zero(c)) {
        o.transposed = true;
        o.mirrorX = c < 0;
        o.mirrorY = b < 0;
    }
    return o;
}

void uprightSize(Orientation orientation, int& width, int& height) {
    if (orientation.transposed) std::swap(width, height);
}

void placeUpright(const Image& coded, Orientation o, Image& target, int x, int y) {
    const int w = coded.width, h = coded.height;
    const int uw = o.transposed ? h : w, uh = o.transposed ? w : h;
    for (int Y = 0; Y < uh; ++Y) {
        std::uint8_t* row = target.pixel(x, y + Y);
        for (int X = 0; X < uw; ++X) {
            const int u = o.mirrorX ? uw - 1 - X : X, v = o.mirrorY ? uh - 1 - Y : Y;
            const int sx = o.transposed ? v : u, sy = o.transposed ? u : v;
            std::memcpy(row + 4 * X, coded.pixel(sx, sy), 4);
        }
    }
}

}  // namespace fxhost
