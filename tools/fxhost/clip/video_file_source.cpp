#include "fxhost/clip/video_file_source.h"

namespace fxhost {

VideoFileSource::VideoFileSource(const std::string& path, const VideoReaderOptions& options)
    : reader_(VideoReader::openFile(path, options)) {}

std::optional<SourceFrame> VideoFileSource::next() {
    std::optional<VideoFrame> frame = reader_.next();
    if (!frame) return std::nullopt;
    if (!firstSeconds_) firstSeconds_ = frame->seconds;
    return SourceFrame{std::move(frame->picture), frame->seconds - *firstSeconds_};
}

}  // namespace fxhost
