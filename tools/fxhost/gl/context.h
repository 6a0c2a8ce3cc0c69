// An OpenGL context the host can make current. One implementation per window system:
// EGL, surfaceless on Mesa, here (gl_context_egl.cpp); any number may live in one process.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace fxhost {

struct GlContextOptions {
    int majorVersion = 4;  // core profile, at least this version
    int minorVersion = 1;
    bool debug = false;    // a debug context, whose GL errors takeGlErrors() returns
    // EGL: Mesa's surfaceless platform where there is one; false, or a driver without it,
    // takes the default display with a pbuffer. WGL ignores it.
    bool surfaceless = true;
};

class GlContext {
public:
    virtual ~GlContext() = default;
    virtual void makeCurrent() = 0;
    virtual bool isCurrent() const = 0;
    // Leaves the calling thread with no current context.
    virtual void releaseCurrent() = 0;
    // GL_VERSION and GL_RENDERER, for messages (the context must be current).
    virtual std::string description() const = 0;
    // The GL errors raised in this context since the last take, oldest first; always
    // empty unless it is a debug context whose implementation collects them.
    virtual std::vector<std::string> takeGlErrors() { return {}; }
};

// Creates a context and makes it current; throws HostError when that is impossible.
std::unique_ptr<GlContext> createGlContext(const GlContextOptions& options = {});

}  // namespace fxhost
