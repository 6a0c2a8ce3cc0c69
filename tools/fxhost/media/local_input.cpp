#include "fxhost/media/local_input.h"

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
    try {
        file_ = std::make_unique<GuardedFile>(path);
    } catch (const GuardedFile::OpenError& e) {
        if (e.code() == ENOENT && looksLikeUrl(path))
            throw fail("not a local file (only local files and standard input are read)");
        throw fail(e.what());
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    // Only a regular file seeks; FFmpeg reads anything else straight through.
    if (buffer)
        context_ = avio_alloc_context(buffer, kBufferBytes, 0, this, readPacket, nullptr,
                                      file_->regular() ? seek : nullptr);
    if (!context_) {
        av_free(buffer);
        throw fail("out of memory");
    }
}

LocalInput::~LocalInput() {
    av_freep(&context_->buffer);
    avio_context_free(&context_);
}

int LocalInput::readPacket(void* opaque, std::uint8_t* buffer, int size) {
    GuardedFile& file = *static_cast<LocalInput*>(opaque)->file_;
    const int n = file.read(buffer, size);
    if (n > 0) return n;
    if (n == 0) return AVERROR_EOF;
    return file.stalled().empty() ? AVERROR(file.errorCode()) : AVERROR_EXIT;
}

std::int64_t LocalInput::seek(void* opaque, std::int64_t offset, int whence) {
    const int fd = static_cast<LocalInput*>(opaque)->file_->descriptor();
    if (whence == AVSEEK_SIZE) {
        struct stat info {};
        return ::fstat(fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
}

}  // namespace fxhost
