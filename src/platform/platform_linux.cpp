// Linux: EGL or GLX context as the cache key, no debugger output, CLOCK_MONOTONIC.
#include "platform/platform.h"

#include <EGL/egl.h>
#include <dlfcn.h>
#include <time.h>

#include <cstdlib>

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

bool environment(const char* name, std::string* value) {
    const char* text = std::getenv(name);
    if (!text) return false;
    if (value) *value = text;
    return true;
}

}  // namespace fx::platform
