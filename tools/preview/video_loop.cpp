/*
 * Hands out decoded frames one by one and reopens its input whenever a pass ends, so callers see
 * one unbroken sequence.
 */
#include "preview/video_loop.h"

#include <utility>

namespace preview {

// open() reads kind_ and name_, so both must stay declared before reader_.
VideoLoop::VideoLoop(Kind kind, std::string name) : kind_(kind), name_(std::move(name)), reader_(open()) {}

fxhost::VideoReader VideoLoop::open() const {
    return kind_ == Kind::File ? fxhost::VideoReader::openFile(name_) : fxhost::VideoReader::openDevice("v4l2", name_);
}

std::optional<fxhost::SourceFrame> VideoLoop::next() {
    std::optional<fxhost::VideoFrame> frame = reader_.next();
    if (!frame) {
        // An end before a pass has given its first frame is an error, not a reason to reopen.
        if (!passHadFrames_) throw fxhost::VideoError("'" + name_ + "' holds no frames");
        reader_ = open();
        passHadFrames_ = false;
        frame = reader_.next();
        if (!frame) throw fxhost::VideoError("'" + name_ + "' holds no frames");
    }
    passHadFrames_ = true;
    return fxhost::SourceFrame{std::move(frame->picture), std::nullopt};
}

}  // namespace preview
