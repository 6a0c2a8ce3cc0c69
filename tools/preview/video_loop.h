// A video file played in a loop, or a camera, as the preview's input: frames decoded in
// order, premultiplied; at the end of a file it starts again, so there is no end.
#pragma once

#include <string>

#include "fxhost/clip/frame_source.h"
#include "fxhost/media/video_reader.h"

namespace preview {

class VideoLoop final : public fxhost::FrameSource {
public:
    enum class Kind { File, Camera };  // a camera is a V4L2 device

    // Throws fxhost::VideoError when the file or device cannot be opened.
    VideoLoop(Kind kind, std::string name);

    // Throws VideoError when the input breaks or holds no frame at all. The frames' times
    // are left to the preview's clock.
    std::optional<fxhost::SourceFrame> next() override;
    int length() const override { return 0; }
    double frameRate() const { return reader_.frameRate().value(); }

private:
    fxhost::VideoReader open() const;

    Kind kind_;
    std::string name_;
    fxhost::VideoReader reader_;
    bool passHadFrames_ = false;
};

}  // namespace preview
