#include "fxhost/clip/frame_source.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "fxhost/host_error.h"
#include "fxhost/media/png_io.h"
#include "fxhost/clip/sample_clip.h"

namespace fxhost {
namespace {

bool hasPngExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png";
}

}  // namespace

Image PerformerClip::frame(int index) { return performerFrame(width_, height_, index); }

PngFolder::PngFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(folder, error)) throw HostError("no input folder '" + folder + "'");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && hasPngExtension(entry.path())) files_.push_back(entry.path().string());
    if (error) throw HostError("cannot list input folder '" + folder + "': " + error.message());
    if (files_.empty()) throw HostError("input folder '" + folder + "' holds no PNG file");
    std::sort(files_.begin(), files_.end());
}

Image PngFolder::frame(int index) {
    Image image = readPng(files_[static_cast<size_t>(index) % files_.size()]);
    premultiplyAlpha(image);
    return width_ > 0 && height_ > 0 ? fittedImage(image, width_, height_) : image;
}

}  // namespace fxhost
