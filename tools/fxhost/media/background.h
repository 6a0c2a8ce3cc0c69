// What shows through transparent parts of a frame when it must be opaque (an MP4, the
// contact sheet).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "fxhost/media/image.h"

namespace fxhost {

enum class Background { Black, Checker, Input };

// "black", "checker" or "input"; nothing for any other name.
std::optional<Background> backgroundNamed(const std::string& name);
std::string backgroundNames();  // "black|checker|input"

// The grey of a checkerboard of `square`-pixel squares at (x, y): 102 or 153.
std::uint8_t checkerShade(int x, int y, int square = 8);

// A premultiplied picture over the background, opaque (alpha 255). `input` (premultiplied,
// same size) is only read for Background::Input, where it shows over black.
Image flattened(const Image& picture, Background background, const Image& input);

}  // namespace fxhost
