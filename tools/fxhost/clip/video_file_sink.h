// The output frames as a video file (see VideoWriter): over a background in an opaque
// .mp4, with straight alpha in a .mov.
#pragma once

#include "fxhost/media/background.h"
#include "fxhost/clip/frame_sink.h"
#include "fxhost/media/video_writer.h"

namespace fxhost {

class VideoFileSink final : public FrameSink {
public:
    // Throws VideoError (see VideoWriter).
    VideoFileSink(const std::string& path, int width, int height, FrameRate rate, Background background);
    void add(const Image& input, const Image& output, double seconds) override;
    // Complete: the file takes its final name. Otherwise it stays under the partial one.
    void finish(bool complete) override;
    void discard() override;
    std::string written() const override;
    std::string label() const override;

private:
    VideoWriter writer_;
    Background background_;
    bool renamed_ = false;
};

}  // namespace fxhost
