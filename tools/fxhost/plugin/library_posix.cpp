// SharedLibrary on Linux and other POSIX systems: dlopen / dlsym.
#include <dlfcn.h>

#include <utility>

#include "fxhost/host_error.h"
#include "fxhost/plugin/shared_library.h"

namespace fxhost {
namespace {

// A bare file name would make dlopen search the system's library folders; a plug-in
// path always means a file, so it is taken relative to the working folder instead.
std::string asFilePath(const std::string& path) {
    return path.find('/') == std::string::npos ? "./" + path : path;
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& path) : path_(path) {
    dlerror();
    handle_ = dlopen(asFilePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = dlerror();
        throw HostError("cannot load '" + path + "': " + (reason ? reason : "unknown reason"));
    }
}

SharedLibrary::~SharedLibrary() {
    if (handle_) dlclose(handle_);
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        if (handle_) dlclose(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

void* SharedLibrary::symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace fxhost
