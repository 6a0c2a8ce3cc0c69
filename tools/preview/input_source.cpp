#include "preview/input_source.h"

#include "preview/video_loop.h"

namespace preview {

Input openInput(const PreviewOptions& options) {
    Input input;
    input.fps = options.fps;
    if (!options.videoPath.empty() || !options.cameraPath.empty()) {
        const bool file = !options.videoPath.empty();
        auto video = std::make_unique<VideoLoop>(file ? VideoLoop::Kind::File : VideoLoop::Kind::Camera,
                                                 file ? options.videoPath : options.cameraPath);
        if (!options.fpsGiven && video->frameRate() > 0) input.fps = video->frameRate();
        input.source = std::move(video);
    } else if (!options.inputDir.empty()) {
        input.source = std::make_unique<fxhost::PngFolder>(options.inputDir);
    } else {
        input.source = std::make_unique<fxhost::PerformerClip>(options.width, options.height);
    }
    return input;
}

}  // namespace preview
