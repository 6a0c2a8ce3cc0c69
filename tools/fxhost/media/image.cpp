#include "fxhost/media/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fxhost/media/fit.h"

namespace fxhost {
namespace {

// Which old pixels make one new pixel along an axis, and how much of each.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Taps> tapsFor(int from, int to) {
    const double scale = double(from) / to;
    const double half = std::max(1.0, scale) / 2;
    std::vector<Taps> all(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * scale;
        const double lo = std::max(0.0, centre - half), hi = std::min(double(from), centre + half);
        Taps& taps = all[static_cast<size_t>(i)];
        taps.first = std::min(from - 1, static_cast<int>(std::floor(lo)));
        float sum = 0;
        for (int s = taps.first; s < from && s < hi; ++s) {
            const float share = static_cast<float>(std::min(hi, s + 1.0) - std::max(lo, double(s)));
            taps.weights.push_back(share);
            sum += share;
        }
        for (float& w : taps.weights) w /= sum;
    }
    return all;
}

}  // namespace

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

Image scaledImage(const Image& image, int width, int height) {
    if (image.width == width && image.height == height) return image;
    const std::vector<Taps> across = tapsFor(image.width, width), down = tapsFor(image.height, height);
    // Rows first, into floats; then columns, rounded to bytes.
    std::vector<float> rows(static_cast<size_t>(width) * image.height * 4);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < width; ++x) {
            const Taps& taps = across[static_cast<size_t>(x)];
            float* out = &rows[(static_cast<size_t>(y) * width + x) * 4];
            for (size_t t = 0; t < taps.weights.size(); ++t)
                for (int c = 0; c < 4; ++c) out[c] += taps.weights[t] * image.pixel(taps.first + static_cast<int>(t), y)[c];
        }
    Image out(width, height);
    for (int y = 0; y < height; ++y) {
        const Taps& taps = down[static_cast<size_t>(y)];
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                float sum = 0;
                for (size_t t = 0; t < taps.weights.size(); ++t)
                    sum += taps.weights[t] * rows[((taps.first + t) * width + x) * 4 + c];
                out.pixel(x, y)[c] = static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
            }
    }
    return out;
}

Image fittedImage(const Image& image, int width, int height) {
    const Placement place = fitInside(double(image.width) / image.height, width, height);
    if (place.width == width && place.height == height) return scaledImage(image, width, height);
    const Image scaled = scaledImage(image, place.width, place.height);
    Image out(width, height);
    const size_t rowBytes = static_cast<size_t>(place.width) * 4;
    for (int y = 0; y < place.height; ++y) std::memcpy(out.pixel(place.x, place.y + y), scaled.pixel(0, y), rowBytes);
    return out;
}

std::vector<std::uint8_t> rowsReversed(const std::vector<std::uint8_t>& rgba, int width, int height) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> out(rgba.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&out[rowBytes * (height - 1 - y)], &rgba[rowBytes * y], rowBytes);
    return out;
}

}  // namespace fxhost
