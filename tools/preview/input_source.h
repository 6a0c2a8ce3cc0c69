// The preview's input: the built-in performer, a folder of PNG files or a video file, played
// in a loop, or a camera.
#pragma once

#include <memory>

#include "fxhost/clip/frame_source.h"
#include "preview/preview_options.h"

namespace preview {

struct Input {
    std::unique_ptr<fxhost::FrameSource> source;
    double fps = 30;  // --fps, else a video's own rate
};

// Throws fxhost::HostError (VideoError for video) when the input cannot be opened.
Input openInput(const PreviewOptions& options);

}  // namespace preview
