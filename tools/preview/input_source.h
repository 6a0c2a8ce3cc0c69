// The preview's input: the built-in performer or a folder of PNG files, played in a loop.
#pragma once

#include <memory>

#include "fxhost/frame_source.h"
#include "preview/preview_options.h"

namespace preview {

// Throws fxhost::HostError for a missing or empty folder, and for a video file or camera,
// which this build cannot read.
std::unique_ptr<fxhost::FrameSource> openInput(const PreviewOptions& options);

}  // namespace preview
