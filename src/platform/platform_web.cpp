// The web (Emscripten): the WebGL context handle as the cache key, the page's
// performance clock, the module's own environment (set by its host), and no file system
// for the diagnostics: there is no documents folder, so the performance log stays off.
#include "platform/platform.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace fx::platform {

const void* currentGlContext() {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(emscripten_webgl_get_current_context()));
}

void debugOutput(const char*) {}

uint64_t monotonicNanoseconds() {
    // performance.now() in milliseconds, finer than a microsecond where the browser allows.
    return static_cast<uint64_t>(emscripten_get_now() * 1e6);
}

// A page cannot see its process's CPU time.
uint64_t processCpuNanoseconds() { return 0; }

bool environment(const char* name, std::string* value) {
    const char* text = std::getenv(name);
    if (!text) return false;
    if (value) *value = text;
    return true;
}

char pathSeparator() { return '/'; }

std::string documentsFolder() { return {}; }

bool pathExists(const std::string&) { return false; }

bool appendToFile(const std::string&, const std::string&) { return false; }

bool readFile(const std::string&, std::string*) { return false; }

std::string localTimeText(const char* format) {
    const time_t now = ::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char text[128];
    const size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

}  // namespace fx::platform
