// Linux: EGL or GLX context as the cache key, no debugger output, CLOCK_MONOTONIC,
// the XDG documents folder.
#include "platform/platform.h"
#include "platform/stdio_read.h"

#include <EGL/egl.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace fx::platform {

const void* currentGlContext() {
    EGLContext egl = eglGetCurrentContext();
    if (egl != EGL_NO_CONTEXT) return egl;
    // A GLX host: look the function up at run time so the library does not need libGL's GLX.
    using GetContextFn = void* (*)();
    static const auto glxGetCurrentContext =
        reinterpret_cast<GetContextFn>(dlsym(RTLD_DEFAULT, "glXGetCurrentContext"));
    return glxGetCurrentContext ? glxGetCurrentContext() : nullptr;
}

void debugOutput(const char*) {}

uint64_t monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t processCpuNanoseconds() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<uint64_t>(used.tv_sec) * 1000000000ull + static_cast<uint64_t>(used.tv_nsec);
}

bool environment(const char* name, std::string* value) {
    const char* text = std::getenv(name);
    if (!text) return false;
    if (value) *value = text;
    return true;
}

namespace {

std::string variable(const char* name) {
    std::string value;
    environment(name, &value);
    return value;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// XDG_DOCUMENTS_DIR from the user-dirs.dirs file: "$HOME/..." or an absolute path in
// double quotes; empty when the file or the entry is missing or unusable.
std::string xdgDocumentsFolder(const std::string& home) {
    std::string config = variable("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') config = home + "/.config";
    std::ifstream file(config + "/user-dirs.dirs");
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    std::string line;
    while (std::getline(file, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        const size_t end = line.find('"', key.size());
        if (end == std::string::npos) return {};
        std::string value = line.substr(key.size(), end - key.size());
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        return !value.empty() && value[0] == '/' ? withoutTrailingSlashes(value) : std::string();
    }
    return {};
}

}  // namespace

char pathSeparator() { return '/'; }

// There is no shell folder on Linux: the XDG documents folder stands in for it, or
// $HOME/Documents when the user-dirs file does not name one.
std::string documentsFolder() {
    const std::string home = withoutTrailingSlashes(variable("HOME"));
    if (home.empty() || home[0] != '/') return {};
    const std::string xdg = xdgDocumentsFolder(home);
    return xdg.empty() ? home + "/Documents" : xdg;
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool appendToFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

bool readFile(const std::string& path, std::string* bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    return file && readAllAndClose(file, bytes);
}

std::string localTimeText(const char* format) {
    const time_t now = ::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char text[128];
    const size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

}  // namespace fx::platform
