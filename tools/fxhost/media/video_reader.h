// Frames of a video file or a capture device, decoded with libavformat/libavcodec and
// converted to RGBA8 (top row first) with libswscale and turned upright as the stream's
// display matrix says (see orientation.h). Independent of the host: open,
// then next() until it answers nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fxhost/host_error.h"
#include "fxhost/media/image.h"

namespace fxhost {

// A file or device that cannot be opened or read; the message names it and says why.
class VideoError : public HostError {
public:
    using HostError::HostError;
};

struct FrameRate {
    int num = 30;
    int den = 1;
    double value() const { return double(num) / den; }
};

struct VideoFrame {
    Image picture;
    double seconds = 0;  // presentation time from the stream's start
};

struct VideoReaderOptions {
    int width = 0;  // output size; 0 x 0: the stream's own
    int height = 0;
    bool premultiplied = true;  // colours multiplied by alpha (what FFGL hosts send)
    double startSeconds = 0;    // frames before this time are skipped
};

class VideoReader {
public:
    // Throws VideoError: missing or unreadable file, no video stream, no decoder.
    static VideoReader openFile(const std::string& path, const VideoReaderOptions& options = {});
    // A libavdevice input, e.g. ("v4l2", "/dev/video0").
    static VideoReader openDevice(const std::string& format, const std::string& device,
                                  const VideoReaderOptions& options = {});

    VideoReader(VideoReader&&) noexcept;
    VideoReader& operator=(VideoReader&&) noexcept;
    ~VideoReader();

    // The next frame, or nothing at the end of the stream. Throws VideoError when the
    // stream breaks; framesRead() then tells how far it got.
    std::optional<VideoFrame> next();

    int width() const;  // of the frames next() gives: upright, as players show them
    int height() const;
    int sourceWidth() const;  // as coded, before a display matrix turns it
    int sourceHeight() const;
    FrameRate frameRate() const;  // the stream's average rate (a guess for variable-rate clips)
    bool hasAlpha() const;        // the decoded pictures carry alpha
    int estimatedFrames() const;  // from the start time to the end; 0 when unknown
    int framesRead() const;
    const std::string& name() const;  // the file or device

    struct State;  // the libav objects, kept out of this header

private:
    explicit VideoReader(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace fxhost
