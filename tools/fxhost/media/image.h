// An RGBA8 picture in memory, top row first (the order of PNG files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fxhost {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    Image() = default;
    Image(int w, int h);

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* pixel(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// Straight alpha to premultiplied, rounding to nearest.
void premultiplyAlpha(Image& image);
// Premultiplied to straight alpha; fully transparent pixels become all zero.
void unpremultiplyAlpha(Image& image);
// The picture resampled to width x height: each new pixel the average of the box it covers
// (at least one old pixel wide, so growing blends neighbours linearly). Premultiplied
// pictures stay correct.
Image scaledImage(const Image& image, int width, int height);
// The picture scaled into width x height without stretching: centred, with transparent
// bars where its aspect differs from the frame's (see fit.h).
Image fittedImage(const Image& image, int width, int height);
// The same picture with its rows in the opposite order (top-first <-> GL's bottom-first).
std::vector<std::uint8_t> rowsReversed(const std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace fxhost
