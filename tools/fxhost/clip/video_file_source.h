// A video file as the host's input: its frames in order, premultiplied, with their stream
// times counted from the first frame taken.
#pragma once

#include "fxhost/clip/frame_source.h"
#include "fxhost/media/video_reader.h"

namespace fxhost {

class VideoFileSource final : public FrameSource {
public:
    // Throws VideoError (see VideoReader::openFile).
    VideoFileSource(const std::string& path, const VideoReaderOptions& options);
    std::optional<SourceFrame> next() override;
    int length() const override { return reader_.estimatedFrames(); }
    const VideoReader& reader() const { return reader_; }

private:
    VideoReader reader_;
    std::optional<double> firstSeconds_;
};

}  // namespace fxhost
