// The GL context a host program lends: already current on the thread that calls the
// plug-in (OBS's graphics thread), never made or released here.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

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
    // The context's error flags, drained: OBS checks glGetError after its own calls, and an
    // error the plug-in left would be blamed on OBS's next call.
    std::vector<std::string> takeGlErrors() override {
        std::vector<std::string> errors;
        for (GLenum error = glGetError(); error != GL_NO_ERROR && errors.size() < kMaxErrors; error = glGetError()) {
            char text[32];
            std::snprintf(text, sizeof text, "GL error 0x%04X", static_cast<unsigned>(error));
            errors.emplace_back(text);
        }
        return errors;
    }

private:
    static constexpr std::size_t kMaxErrors = 8;  // a lost context can answer errors for ever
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
