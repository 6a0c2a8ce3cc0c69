#include "fxhost/media/local_input.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "fxhost/media/video_reader.h"

extern "C" {
#include <libavutil/mem.h>
}

namespace fxhost {
namespace {

constexpr int kBufferBytes = 1 << 16;

// "http://x", "concat:a|b", "pipe:0": what FFmpeg would take for a protocol.
bool looksLikeUrl(const std::string& path) {
    const size_t colon = path.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    for (size_t i = 0; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(path[i])) && path[i] != '+' && path[i] != '-' && path[i] != '.')
            return false;
    return true;
}

}  // namespace

LocalInput::LocalInput(const std::string& path) {
    auto fail = [&path](const std::string& reason) { return VideoError("cannot open '" + path + "': " + reason); };
    if (path == "-") {
        fd_ = STDIN_FILENO;
        ownsFd_ = false;
    } else {
        // Without O_NONBLOCK, opening a FIFO would wait for a writer for ever.
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0 && errno == ENOENT && looksLikeUrl(path))
            throw fail("not a local file (only local files and standard input are read)");
        if (fd_ < 0) throw fail(std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
        const std::string reason = S_ISDIR(info.st_mode) ? "it is a folder" : std::strerror(errno);
        if (ownsFd_) ::close(fd_);
        throw fail(reason);
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    // Only a regular file seeks; FFmpeg reads anything else straight through.
    if (buffer)
        context_ = avio_alloc_context(buffer, kBufferBytes, 0, this, readPacket, nullptr,
                                      S_ISREG(info.st_mode) ? seek : nullptr);
    if (!context_) {
        av_free(buffer);
        if (ownsFd_) ::close(fd_);
        throw fail("out of memory");
    }
    progress();
}

LocalInput::~LocalInput() {
    av_freep(&context_->buffer);
    avio_context_free(&context_);
    if (ownsFd_) ::close(fd_);
}

void LocalInput::progress() {
    since_ = std::chrono::steady_clock::now();
    bytesSince_ = 0;
}

int LocalInput::readPacket(void* opaque, std::uint8_t* buffer, int size) {
    return static_cast<LocalInput*>(opaque)->read(buffer, size);
}

int LocalInput::read(std::uint8_t* buffer, int size) {
    using namespace std::chrono;
    for (;;) {
        const auto waited = duration_cast<milliseconds>(steady_clock::now() - since_).count();
        if (bytesSince_ > kStallBytes)
            stalled_ = "no frame in the last " + std::to_string(kStallBytes >> 20) + " MB read";
        else if (waited > kStallSeconds * 1000)
            stalled_ = "nothing came for " + std::to_string(kStallSeconds) + " s";
        if (!stalled_.empty()) return AVERROR_EXIT;
        pollfd ready{fd_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(kStallSeconds * 1000 - waited) + 1);
        if (polled < 0 && errno != EINTR) return AVERROR(errno);
        if (polled <= 0) continue;
        const ssize_t n = ::read(fd_, buffer, static_cast<size_t>(size));
        if (n > 0) {
            bytesSince_ += n;
            return static_cast<int>(n);
        }
        if (n == 0) return AVERROR_EOF;
        if (errno != EAGAIN && errno != EINTR) return AVERROR(errno);
    }
}

std::int64_t LocalInput::seek(void* opaque, std::int64_t offset, int whence) {
    const int fd = static_cast<LocalInput*>(opaque)->fd_;
    if (whence == AVSEEK_SIZE) {
        struct stat info {};
        return ::fstat(fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
}

}  // namespace fxhost
