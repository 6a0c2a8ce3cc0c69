#include "fxhost/media/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "fxhost/host_error.h"

namespace fxhost {
namespace {

namespace fs = std::filesystem;

HostError cannotWrite(const std::string& path, const std::string& reason) {
    return HostError("cannot write '" + path + "': " + reason);
}

// The partial file opened with `mode`; throws with the reason when it cannot be.
std::FILE* openPartial(const std::string& path, const char* mode) {
    const fs::path folder = fs::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !fs::is_directory(folder, error)) throw cannotWrite(path, "no folder '" + folder.string() + "'");
    if (fs::is_directory(path, error)) throw cannotWrite(path, "it is a folder");
    std::FILE* file = std::fopen(partialPathFor(path).c_str(), mode);
    if (!file) throw cannotWrite(path, std::strerror(errno));
    return file;
}

}  // namespace

std::string partialPathFor(const std::string& path) {
    fs::path partial(path);
    partial.replace_filename(partial.stem().string() + ".partial" + partial.extension().string());
    return partial.string();
}

void writeWholeFile(const std::string& path, const void* data, std::size_t size) {
    const std::string partial = partialPathFor(path);
    OpenFile file(openPartial(path, "wb"));
    std::error_code ignored;
    const bool written = std::fwrite(data, 1, size, file.get()) == size && std::fflush(file.get()) == 0;
    const int reason = errno;
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed) {
        fs::remove(partial, ignored);
        throw cannotWrite(path, std::strerror(written ? errno : reason));
    }
    std::error_code error;
    fs::rename(partial, path, error);
    if (error) {
        fs::remove(partial, ignored);
        throw cannotWrite(path, error.message());
    }
}

void checkWritable(const std::string& path) {
    // Appending leaves a partial file an earlier render left as it was.
    std::error_code ignored;
    const bool existed = fs::exists(partialPathFor(path), ignored);
    std::fclose(openPartial(path, "ab"));
    if (!existed) fs::remove(partialPathFor(path), ignored);
}

}  // namespace fxhost
