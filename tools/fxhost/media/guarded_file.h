// A local file, FIFO or device node by path, or standard input ("-"), read without ever
// waiting for ever: opening does not wait for a FIFO's writer, and a read stops when
// nothing arrives for kStallSeconds, or kStallBytes go by without progress() (a FIFO that
// falls silent or never gets a writer, one fed zeros). POSIX only.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "fxhost/host_error.h"

namespace fxhost {

class GuardedFile {
public:
    static constexpr int kStallSeconds = 10;
    static constexpr std::int64_t kStallBytes = std::int64_t(512) << 20;

    // The file cannot be opened; `code` is the system's errno.
    class OpenError : public HostError {
    public:
        OpenError(const std::string& reason, int code) : HostError(reason), code_(code) {}
        int code() const { return code_; }

    private:
        int code_;
    };

    // Throws OpenError with the system's reason ("No such file or directory", "it is a folder").
    explicit GuardedFile(const std::string& path);
    ~GuardedFile();
    GuardedFile(const GuardedFile&) = delete;
    GuardedFile& operator=(const GuardedFile&) = delete;

    // Up to `size` bytes: how many came, 0 at the end, or -1 with stalled() or errorCode() set.
    int read(std::uint8_t* buffer, int size);
    // The caller made progress (a frame came): the stall limits start again.
    void progress();
    // Why reading stopped ("nothing came for 10 s"), or empty while it has not.
    const std::string& stalled() const { return stalled_; }
    // The system's errno of a read that failed; 0 when none did.
    int errorCode() const { return errorCode_; }

    int descriptor() const { return fd_; }
    bool regular() const { return regular_; }  // a regular file, which can seek

private:
    int fd_ = -1;
    bool ownsFd_ = true;
    bool regular_ = false;
    std::chrono::steady_clock::time_point since_;
    std::int64_t bytesSince_ = 0;
    std::string stalled_;
    int errorCode_ = 0;
};

}  // namespace fxhost
