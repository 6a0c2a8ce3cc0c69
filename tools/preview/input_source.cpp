/*
 * Turns the options into one frame source and its rate. Video or camera comes first, then a PNG
 * folder, then the built-in performer, which is the only one to use the size options.
 */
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
        // A rate given on the command line wins; a source that reports 0 keeps the rate from the
        // options.
        if (!options.fpsGiven && video->frameRate() > 0) input.fps = video->frameRate();
        input.source = std::move(video);
    } else if (!options.inputDir.empty()) {
        // Every file at the first one's size, the size the plug-in instance is made for.
        auto folder = std::make_unique<fxhost::PngFolder>(options.inputDir);
        // Frame 0 is read before scaling is set, so its own size becomes the target.
        const fxhost::Image first = folder->frame(0);
        folder->scaleTo(first.width, first.height);
        input.source = std::move(folder);
    } else {
        input.source = std::make_unique<fxhost::PerformerClip>(options.width, options.height);
    }
    return input;
}

}  // namespace preview
