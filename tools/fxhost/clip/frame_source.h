// Where input frames come from: the built-in performer clip, a folder of PNG files or
// (Linux) a video file. Frames are premultiplied RGBA8, top row first, taken in order.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fxhost/media/image.h"

namespace fxhost {

struct SourceFrame {
    Image picture;
    std::optional<double> seconds;  // the frame's own time; none: the host's frame rate sets it
};

class FrameSource {
public:
    virtual ~FrameSource() = default;
    // The next frame, or nothing at the end. Throws HostError when the source breaks.
    virtual std::optional<SourceFrame> next() = 0;
    // How many frames the source holds (an estimate for video); 0 for an endless one.
    virtual int length() const = 0;
};

class PerformerClip final : public FrameSource {
public:
    PerformerClip(int width, int height) : width_(width), height_(height) {}
    Image frame(int index);
    std::optional<SourceFrame> next() override { return SourceFrame{frame(next_++), std::nullopt}; }
    int length() const override { return 0; }

private:
    int width_;
    int height_;
    int next_ = 0;
};

// The PNG files of a folder in name order, premultiplied on load and fitted to one size
// (aspect kept, transparent bars); frame i is file i modulo the count, so a short folder loops.
class PngFolder final : public FrameSource {
public:
    // Throws HostError when the folder is missing or holds no PNG file.
    explicit PngFolder(const std::string& folder);
    // Every frame from now on fitted into width x height (0 x 0, the default: each file's own size).
    void scaleTo(int width, int height) { width_ = width, height_ = height; }
    // Throws HostError when the file cannot be read.
    Image frame(int index);
    std::optional<SourceFrame> next() override { return SourceFrame{frame(next_++), std::nullopt}; }
    int length() const override { return static_cast<int>(files_.size()); }
    const std::vector<std::string>& files() const { return files_; }

private:
    std::vector<std::string> files_;
    int next_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace fxhost
