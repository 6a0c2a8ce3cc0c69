#include "fxhost/image.h"

#include <algorithm>
#include <cstring>

namespace fxhost {

Image::Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

void premultiplyAlpha(Image& image) {
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const unsigned a = image.rgba[i + 3];
        for (size_t c = 0; c < 3; ++c) image.rgba[i + c] = static_cast<std::uint8_t>((image.rgba[i + c] * a + 127) / 255);
    }
}

void unpremultiplyAlpha(Image& image) {
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const unsigned a = image.rgba[i + 3];
        for (size_t c = 0; c < 3; ++c) {
            const unsigned straight = a == 0 ? 0 : (image.rgba[i + c] * 255u + a / 2) / a;
            image.rgba[i + c] = static_cast<std::uint8_t>(std::min(straight, 255u));
        }
    }
}

std::vector<std::uint8_t> rowsReversed(const std::vector<std::uint8_t>& rgba, int width, int height) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> out(rgba.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&out[rowBytes * (height - 1 - y)], &rgba[rowBytes * y], rowBytes);
    return out;
}

}  // namespace fxhost
