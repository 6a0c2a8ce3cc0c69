// The GL context a host program lends: already current on the thread that calls the
// plug-in (OBS's graphics thread), never made or released here.
#pragma once

#include <string>

#include "fxhost/gl/context.h"
#include "fxhost/gl/gl.h"

namespace fxobs {

class BorrowedContext : public fxhost::GlContext {
public:
    void makeCurrent() override {}
    bool isCurrent() const override { return true; }
    void releaseCurrent() override {}
    std::string description() const override {
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        return std::string(version ? version : "?") + ", " + (renderer ? renderer : "?");
    }
};

// True when the current context is OpenGL 4.1 or later, core profile: what the plug-in needs.
inline bool usableForPlugin() {
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    return (major > 4 || (major == 4 && minor >= 1)) && (profile & GL_CONTEXT_CORE_PROFILE_BIT);
}

}  // namespace fxobs
