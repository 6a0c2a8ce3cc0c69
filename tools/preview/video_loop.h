// A video file played in a loop, or a camera, as the preview's input: frames are decoded
// in order as the preview asks for later ones; at the end of a file it starts again.
#pragma once

#include <string>

#include "fxhost/frame_source.h"
#include "fxhost/video_reader.h"

namespace preview {

class VideoLoop final : public fxhost::FrameSource {
public:
    enum class Kind { File, Camera };  // a camera is a V4L2 device

    // Throws fxhost::VideoError when the file or device cannot be opened.
    VideoLoop(Kind kind, std::string name);

    // The frame of that index counted over every pass through the file; an index already
    // passed gives the newest frame. Throws VideoError when the input breaks or is empty.
    fxhost::Image frame(int index) override;
    int length() const override { return 0; }  // endless
    double frameRate() const { return reader_.frameRate().value(); }

private:
    fxhost::VideoReader open() const;

    Kind kind_;
    std::string name_;
    fxhost::VideoReader reader_;
    int read_ = 0;       // frames decoded over all passes
    int passStart_ = 0;  // the first index of the current pass
    fxhost::Image newest_;
};

}  // namespace preview
