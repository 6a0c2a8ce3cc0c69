// A dynamic library opened at run time. One small file per OS implements it
// (library_posix.cpp here).
#pragma once

#include <string>

namespace fxhost {

class SharedLibrary {
public:
    // Throws HostError with the loader's reason when the library cannot be opened.
    explicit SharedLibrary(const std::string& path);
    ~SharedLibrary();
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The exported symbol's address, or null when the library has no such export.
    void* symbol(const char* name) const;
    const std::string& path() const { return path_; }

private:
    void* handle_ = nullptr;
    std::string path_;
};

}  // namespace fxhost
