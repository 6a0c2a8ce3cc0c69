// The bytes of a video input for libavformat, read by the host itself through a
// GuardedFile: a local file, a FIFO or a device node by path, or standard input ("-");
// never a URL, so nothing reaches the network. Reading that makes no progress stops (see
// GuardedFile): nothing arrives for a while, or much goes by without a frame (a FIFO fed
// zeros, a file of junk after a header).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fxhost/media/guarded_file.h"

extern "C" {
#include <libavformat/avio.h>
}

namespace fxhost {

class LocalInput {
public:
    // Throws VideoError ("cannot open 'x': No such file or directory", a folder, a URL).
    explicit LocalInput(const std::string& path);
    ~LocalInput();
    LocalInput(const LocalInput&) = delete;
    LocalInput& operator=(const LocalInput&) = delete;

    AVIOContext* context() const { return context_; }
    // A frame came, or the caller is about to ask for one: the stall limits start again.
    void progress() { file_->progress(); }
    // Why reading stopped ("nothing came for 10 s"), or empty while it has not.
    const std::string& stalled() const { return file_->stalled(); }

private:
    static int readPacket(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

    std::unique_ptr<GuardedFile> file_;
    AVIOContext* context_ = nullptr;
};

}  // namespace fxhost
