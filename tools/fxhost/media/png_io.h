// PNG files as RGBA8 images (straight alpha, as PNG stores it), through libpng.
#pragma once

#include <string>

#include "fxhost/media/image.h"

namespace fxhost {

// Reads any PNG (grey, RGB, palette, 16 bit...) as RGBA8; opaque formats get alpha 255.
// Throws HostError when the file is missing or not a readable PNG.
Image readPng(const std::string& path);

// Writes an RGBA8 PNG; throws HostError on failure.
void writePng(const std::string& path, const Image& image);

}  // namespace fxhost
