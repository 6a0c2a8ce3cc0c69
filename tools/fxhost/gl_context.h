// An OpenGL context the host can make current. One implementation per window system:
// EGL surfaceless on Mesa here (gl_context_egl.cpp); any number may live in one process.
#pragma once

#include <memory>
#include <string>

namespace fxhost {

struct GlContextOptions {
    int majorVersion = 4;  // core profile, at least this version
    int minorVersion = 1;
    bool debug = false;    // ask for a debug context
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
};

// Creates a context and makes it current; throws HostError when that is impossible.
std::unique_ptr<GlContext> createGlContext(const GlContextOptions& options = {});

}  // namespace fxhost
