#include "fxhost/media/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "fxhost/host_error.h"

namespace fxhost {
namespace {

namespace fs = std::filesystem;

// Paths are UTF-8 everywhere; on Windows a narrow path would be read in the ANSI code page.
fs::path nativePath(const std::string& utf8) { return fs::u8path(utf8); }

std::FILE* openFile(const fs::path& path, const char* mode) {
#ifdef _WIN32
    const std::wstring wideMode(mode, mode + std::strlen(mode));
    return _wfopen(path.c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

HostError cannotWrite(const std::string& path, const std::string& reason) {
    return HostError("cannot write '" + path + "': " + reason);
}

// The partial file opened with `mode`; throws with the reason when it cannot be.
std::FILE* openPartial(const std::string& path, const char* mode) {
    const fs::path folder = nativePath(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !fs::is_directory(folder, error))
        throw cannotWrite(path, "no folder '" + folder.u8string() + "'");
    if (fs::is_directory(nativePath(path), error)) throw cannotWrite(path, "it is a folder");
    std::FILE* file = openFile(nativePath(partialPathFor(path)), mode);
    if (!file) throw cannotWrite(path, std::strerror(errno));
    return file;
}

}  // namespace

std::string partialPathFor(const std::string& path) {
    fs::path partial = nativePath(path);
    partial.replace_filename(nativePath(partial.stem().u8string() + ".partial" + partial.extension().u8string()));
    return partial.u8string();
}

void removeLeftover(const std::string& partialPath) {
    const fs::path partial = nativePath(partialPath);
    std::error_code ignored;
    if (!fs::is_directory(fs::symlink_status(partial, ignored))) fs::remove(partial, ignored);
}

void writeWholeFile(const std::string& path, const void* data, std::size_t size) {
    const fs::path partial = nativePath(partialPathFor(path));
    removeLeftover(partial.u8string());
#ifdef _WIN32
    OpenFile file(openPartial(path, "wb"));
#else
    OpenFile file(openPartial(path, "wbx"));  // made afresh, so nothing put there since is written through
#endif
    std::error_code ignored;
    const bool written = std::fwrite(data, 1, size, file.get()) == size && std::fflush(file.get()) == 0;
    const int reason = errno;
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed) {
        fs::remove(partial, ignored);
        throw cannotWrite(path, std::strerror(written ? errno : reason));
    }
    std::error_code error;
    fs::rename(partial, nativePath(path), error);
    if (error) {
        fs::remove(partial, ignored);
        throw cannotWrite(path, error.message());
    }
}

void checkWritable(const std::string& path) {
    // Appending leaves a partial file an earlier render left as it was.
    std::error_code ignored;
    const fs::path partial = nativePath(partialPathFor(path));
    const bool existed = fs::exists(partial, ignored);
    std::fclose(openPartial(path, "ab"));
    if (!existed) fs::remove(partial, ignored);
}

}  // namespace fxhost
