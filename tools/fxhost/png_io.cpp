#include "fxhost/png_io.h"

#include <png.h>

#include "fxhost/host_error.h"

namespace fxhost {
namespace {

// Larger pictures are refused rather than allocated.
constexpr png_uint_32 kMaxSide = 16384;

}  // namespace

Image readPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        throw HostError("cannot read PNG '" + path + "': " + png.message);
    if (png.width > kMaxSide || png.height > kMaxSide) {
        png_image_free(&png);
        throw HostError("cannot read PNG '" + path + "': picture larger than 16384 pixels");
    }
    png.format = PNG_FORMAT_RGBA;
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        const std::string reason = png.message;
        png_image_free(&png);
        throw HostError("cannot read PNG '" + path + "': " + reason);
    }
    return image;
}

void writePng(const std::string& path, const Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr))
        throw HostError("cannot write PNG '" + path + "': " + png.message);
}

}  // namespace fxhost
