#include "preview/input_source.h"

#include "fxhost/host_error.h"

namespace preview {

std::unique_ptr<fxhost::FrameSource> openInput(const PreviewOptions& options) {
    if (!options.videoPath.empty() || !options.cameraPath.empty())
        throw fxhost::HostError("video input not available in this build ('" +
                                (options.videoPath.empty() ? options.cameraPath : options.videoPath) + "')");
    if (!options.inputDir.empty()) return std::make_unique<fxhost::PngFolder>(options.inputDir);
    return std::make_unique<fxhost::PerformerClip>(options.width, options.height);
}

}  // namespace preview
