#include "preview/video_loop.h"

#include <utility>

namespace preview {

VideoLoop::VideoLoop(Kind kind, std::string name) : kind_(kind), name_(std::move(name)), reader_(open()) {}

fxhost::VideoReader VideoLoop::open() const {
    return kind_ == Kind::File ? fxhost::VideoReader::openFile(name_) : fxhost::VideoReader::openDevice("v4l2", name_);
}

fxhost::Image VideoLoop::frame(int index) {
    while (read_ <= index) {
        std::optional<fxhost::VideoFrame> next = reader_.next();
        if (!next) {
            if (read_ == passStart_) throw fxhost::VideoError("'" + name_ + "' holds no frames");
            reader_ = open();
            passStart_ = read_;
            continue;
        }
        newest_ = std::move(next->picture);
        ++read_;
    }
    return newest_;
}

}  // namespace preview
