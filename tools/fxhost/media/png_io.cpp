#include "fxhost/media/png_io.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fxhost/host_error.h"
#include "fxhost/media/picture_budget.h"
#include "fxhost/media/whole_file.h"

namespace fxhost {
namespace {

// One read in progress. decode() jumps back on libpng's errors, so everything with a
// destructor lives here, outside it.
struct PngRead {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    Image image;
    std::vector<png_bytep> rows;
    char reason[256] = {};
};

void keepReason(PngRead& read, const char* reason) { std::snprintf(read.reason, sizeof read.reason, "%s", reason); }

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    keepReason(*static_cast<PngRead*>(png_get_error_ptr(png)), message);
    std::longjmp(png_jmpbuf(png), 1);
}

void onWarning(png_structp, png_const_charp) {}  // the picture still reads; nothing to tell

void readBytes(png_structp png, png_bytep data, size_t length) {
    std::FILE* file = static_cast<PngRead*>(png_get_io_ptr(png))->file;
    if (std::fread(data, 1, length, file) != length) png_error(png, std::ferror(file) ? std::strerror(errno) : "the file ends early");
}

// Any PNG (grey, grey-alpha, palette, RGB, 1 to 16 bits) as RGBA8: values scaled exactly
// (16 bit: rounded from 65535 to 255), no gamma applied, opaque formats alpha 255.
bool decode(PngRead& read) {
    if (setjmp(png_jmpbuf(read.png))) return false;
    png_set_read_fn(read.png, &read, readBytes);
    png_read_info(read.png, read.info);
    const png_uint_32 width = png_get_image_width(read.png, read.info);
    const png_uint_32 height = png_get_image_height(read.png, read.info);
    if (!withinPictureBudget(width, height)) {
        keepReason(read, pictureTooLargeText(width, height).c_str());
        return false;
    }
    png_set_expand(read.png);
    png_set_scale_16(read.png);
    png_set_gray_to_rgb(read.png);
    png_set_add_alpha(read.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(read.png);
    png_read_update_info(read.png, read.info);
    read.image = Image(static_cast<int>(width), static_cast<int>(height));
    for (png_uint_32 y = 0; y < height; ++y) read.rows.push_back(read.image.pixel(0, static_cast<int>(y)));
    png_read_image(read.png, read.rows.data());
    png_read_end(read.png, nullptr);
    return true;
}

}  // namespace

Image readPng(const std::string& path) {
    auto fail = [&path](const std::string& reason) { return HostError("cannot read PNG '" + path + "': " + reason); };
    const OpenFile file(std::fopen(path.c_str(), "rb"));
    if (!file) throw fail(std::strerror(errno));
    PngRead read;
    read.file = file.get();
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, onError, onWarning);
    if (read.png) read.info = png_create_info_struct(read.png);
    if (!read.info) {
        png_destroy_read_struct(&read.png, nullptr, nullptr);
        throw fail("out of memory");
    }
    const bool ok = decode(read);
    png_destroy_read_struct(&read.png, &read.info, nullptr);
    if (!ok) throw fail(read.reason);
    return std::move(read.image);
}

void writePng(const std::string& path, const Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    std::vector<std::uint8_t> bytes;
    if (png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
        bytes.resize(size);
        png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr);
    }
    if (PNG_IMAGE_FAILED(png)) {
        const std::string reason = png.message;
        png_image_free(&png);
        throw HostError("cannot write PNG '" + path + "': " + reason);
    }
    writeWholeFile(path, bytes.data(), size);
}

}  // namespace fxhost
