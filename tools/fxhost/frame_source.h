// Where input frames come from: the built-in performer clip or a folder of PNG files.
// Frames are premultiplied RGBA8, top row first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fxhost/image.h"

namespace fxhost {

class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual Image frame(int index) = 0;
    // How many frames the source holds; 0 for an endless one.
    virtual int length() const = 0;
};

class PerformerClip final : public FrameSource {
public:
    PerformerClip(int width, int height) : width_(width), height_(height) {}
    Image frame(int index) override;
    int length() const override { return 0; }

private:
    int width_;
    int height_;
};

// The PNG files of a folder in name order, premultiplied on load; frame i is file
// i modulo the count, so a short folder loops.
class PngFolder final : public FrameSource {
public:
    // Throws HostError when the folder is missing or holds no PNG file.
    explicit PngFolder(const std::string& folder);
    // Throws HostError when the file cannot be read.
    Image frame(int index) override;
    int length() const override { return static_cast<int>(files_.size()); }
    const std::vector<std::string>& files() const { return files_; }

private:
    std::vector<std::string> files_;
};

}  // namespace fxhost
