// The bytes of a video input for libavformat, read by the host itself: a local file, a
// FIFO or a device node by path, or standard input ("-"); never a URL, so nothing reaches
// the network. Reading that makes no progress stops: nothing arrives for kStallSeconds, or
// kStallBytes go by without a frame (a FIFO fed zeros, a file of junk after a header).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

extern "C" {
#include <libavformat/avio.h>
}

namespace fxhost {

class LocalInput {
public:
    static constexpr int kStallSeconds = 10;
    static constexpr std::int64_t kStallBytes = std::int64_t(512) << 20;

    // Throws VideoError ("cannot open 'x': No such file or directory", a folder, a URL).
    explicit LocalInput(const std::string& path);
    ~LocalInput();
    LocalInput(const LocalInput&) = delete;
    LocalInput& operator=(const LocalInput&) = delete;

    AVIOContext* context() const { return context_; }
    // A frame came, or the caller is about to ask for one: the stall limits start again.
    void progress();
    // Why reading stopped ("nothing came for 10 s"), or empty while it has not.
    const std::string& stalled() const { return stalled_; }

private:
    static int readPacket(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);
    int read(std::uint8_t* buffer, int size);

    int fd_ = -1;
    bool ownsFd_ = true;
    AVIOContext* context_ = nullptr;
    std::chrono::steady_clock::time_point since_;
    std::int64_t bytesSince_ = 0;
    std::string stalled_;
};

}  // namespace fxhost
