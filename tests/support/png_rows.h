// PNG files of any colour type and bit depth written row by row with libpng, for tests of
// readers that must take every kind (the host's own writer makes RGBA8 only).
#pragma once

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace fxtest {

struct PngLayout {
    int width = 1, height = 1;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    std::vector<png_color> palette = {};  // PNG_COLOR_TYPE_PALETTE only
    std::vector<png_byte> opacity = {};   // tRNS alpha per palette entry
};

// `row` (bytes as PNG stores them, 16-bit values big-endian) repeated on every row.
inline bool writePngRows(const std::string& path, const PngLayout& layout, std::vector<png_byte> row) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
        png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
    if (!layout.opacity.empty())
        png_set_tRNS(png, info, layout.opacity.data(), static_cast<int>(layout.opacity.size()), nullptr);
    png_write_info(png, info);
    for (int y = 0; y < layout.height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace fxtest
