// SharedLibrary on Windows: LoadLibraryW / GetProcAddress, paths in UTF-8.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <string>
#include <utility>

#include "fxhost/host_error.h"
#include "fxhost/plugin/shared_library.h"

namespace fxhost {
namespace {

std::wstring toUtf16(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

// The system's text for an error code, without its trailing line break.
std::string errorText(DWORD code) {
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = length && buffer ? std::string(buffer, length) : "error " + std::to_string(code);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// A bare file name would make LoadLibrary search the system folders; a plug-in path
// always means a file, so it is taken relative to the working folder instead.
std::string asFilePath(const std::string& path) {
    return path.find_first_of("/\\") == std::string::npos ? ".\\" + path : path;
}

HMODULE toModule(void* handle) { return static_cast<HMODULE>(handle); }

}  // namespace

SharedLibrary::SharedLibrary(const std::string& path) : path_(path) {
    // No "cannot load" dialog boxes: the caller gets the reason as an exception instead.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    handle_ = LoadLibraryW(toUtf16(asFilePath(path)).c_str());
    const DWORD error = GetLastError();
    SetErrorMode(previousMode);
    if (!handle_) throw HostError("cannot load '" + path + "': " + errorText(error));
}

SharedLibrary::~SharedLibrary() {
    if (handle_) FreeLibrary(toModule(handle_));
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        if (handle_) FreeLibrary(toModule(handle_));
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

void* SharedLibrary::symbol(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(toModule(handle_), name));
}

}  // namespace fxhost
