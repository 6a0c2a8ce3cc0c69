/*
 * Routes stdout and stderr through one pipe to a reader thread, which echoes the bytes to the
 * saved stderr and splits them into lines. Timing lines replace the latest pass times, others go
 * into a bounded list. The mutex guards both, as the getters copy them from other threads.
 */
#include "preview/output_capture.h"

#include <unistd.h>

#include <cstdio>

#include "fxhost/host_error.h"

namespace preview {
namespace {

constexpr size_t kKeptLines = 200;

// write may take only part of the data, so the rest is retried; an error drops it silently.
void writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

}  // namespace

OutputCapture::OutputCapture() {
    int ends[2];
    if (::pipe(ends) != 0) throw fxhost::HostError("cannot make a pipe to capture the plug-in's output");
    // Text buffered so far belongs to the old streams; unflushed, it would come out in the pipe.
    std::fflush(stdout);
    std::fflush(stderr);
    savedStdout_ = ::dup(STDOUT_FILENO);
    savedStderr_ = ::dup(STDERR_FILENO);
    ::dup2(ends[1], STDOUT_FILENO);
    ::dup2(ends[1], STDERR_FILENO);
    writeEnd_ = ends[1];
    // Output to a pipe is normally fully buffered; line buffering lets each line through as it
    // ends.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Started last, because the reader uses savedStderr_ from its first chunk on.
    reader_ = std::thread(&OutputCapture::readLoop, this, ends[0]);
}

OutputCapture::~OutputCapture() {
    std::fflush(stdout);
    std::fflush(stderr);
    // Every write end closed: the reader sees the end of the pipe.
    ::dup2(savedStdout_, STDOUT_FILENO);
    ::dup2(savedStderr_, STDERR_FILENO);
    ::close(writeEnd_);
    // Joined before savedStderr_ is closed, since the reader may still be echoing the last bytes.
    reader_.join();
    ::close(savedStdout_);
    ::close(savedStderr_);
}

void OutputCapture::readLoop(int readEnd) {
    std::string pending;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(readEnd, buffer, sizeof buffer)) > 0) {
        writeAll(savedStderr_, buffer, static_cast<size_t>(n));
        pending.append(buffer, static_cast<size_t>(n));
        // A read can end mid-line: "ab\ncd" yields "ab" and keeps "cd" for the next chunk.
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            addLine(pending.substr(0, end));
    }
    if (!pending.empty()) addLine(pending);
    ::close(readEnd);
}

void OutputCapture::addLine(const std::string& line) {
    std::optional<PassTimes> times = parsePassTimesLine(line);
    std::lock_guard<std::mutex> lock(mutex_);
    if (times) {
        passTimes_ = std::move(times);
        return;
    }
    lines_.push_back(line);
    if (lines_.size() > kKeptLines) lines_.pop_front();
}

std::vector<std::string> OutputCapture::recentLines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

std::optional<PassTimes> OutputCapture::passTimes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return passTimes_;
}

}  // namespace preview
