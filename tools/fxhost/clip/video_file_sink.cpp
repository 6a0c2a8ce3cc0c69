#include "fxhost/clip/video_file_sink.h"

#include <filesystem>

namespace fxhost {

VideoFileSink::VideoFileSink(const std::string& path, int width, int height, FrameRate rate, Background background)
    : writer_(path, width, height, rate), background_(background) {}

void VideoFileSink::add(const Image& input, const Image& output, double seconds) {
    if (writer_.keepsAlpha()) {
        Image straight = output;
        unpremultiplyAlpha(straight);
        writer_.write(straight, seconds);
    } else {
        writer_.write(flattened(output, background_, input), seconds);
    }
}

void VideoFileSink::finish(bool complete) {
    if (!complete) return;  // the destructor closes the partial file as it is
    writer_.finish();
    renamed_ = true;
}

void VideoFileSink::discard() {
    if (!renamed_) writer_.discard();
}

std::string VideoFileSink::written() const {
    return (renamed_ ? writer_.path() : writer_.partialPath()) + " (" + std::to_string(writer_.framesWritten()) +
           " frames)";
}

std::string VideoFileSink::label() const { return std::filesystem::path(writer_.path()).filename().string(); }

}  // namespace fxhost
