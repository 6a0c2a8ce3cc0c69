#include "fxhost/media/guarded_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fxhost {

GuardedFile::GuardedFile(const std::string& path) {
    if (path == "-") {
        fd_ = STDIN_FILENO;
        ownsFd_ = false;
    } else {
        // Without O_NONBLOCK, opening a FIFO would wait for a writer for ever.
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) throw OpenError(std::strerror(errno), errno);
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int code = S_ISDIR(info.st_mode) ? EISDIR : errno;
        if (ownsFd_) ::close(fd_);
        throw OpenError(code == EISDIR ? "it is a folder" : std::strerror(code), code);
    }
    regular_ = S_ISREG(info.st_mode);
    progress();
}

GuardedFile::~GuardedFile() {
    if (ownsFd_) ::close(fd_);
}

void GuardedFile::progress() {
    since_ = std::chrono::steady_clock::now();
    bytesSince_ = 0;
}

int GuardedFile::read(std::uint8_t* buffer, int size) {
    using namespace std::chrono;
    for (;;) {
        const auto waited = duration_cast<milliseconds>(steady_clock::now() - since_).count();
        if (bytesSince_ > kStallBytes)
            stalled_ = "no frame in the last " + std::to_string(kStallBytes >> 20) + " MB read";
        else if (waited > kStallSeconds * 1000)
            stalled_ = "nothing came for " + std::to_string(kStallSeconds) + " s";
        if (!stalled_.empty()) return -1;
        pollfd ready{fd_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(kStallSeconds * 1000 - waited) + 1);
        if (polled < 0 && errno != EINTR) {
            errorCode_ = errno;
            return -1;
        }
        if (polled <= 0) continue;
        const ssize_t n = ::read(fd_, buffer, static_cast<size_t>(size));
        if (n > 0) {
            bytesSince_ += n;
            return static_cast<int>(n);
        }
        if (n == 0) return 0;
        if (errno != EAGAIN && errno != EINTR) {
            errorCode_ = errno;
            return -1;
        }
    }
}

}  // namespace fxhost
