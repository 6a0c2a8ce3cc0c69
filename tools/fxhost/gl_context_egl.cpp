// GlContext through EGL's Mesa surfaceless platform: no display server, no window, no GPU
// needed (Mesa's llvmpipe renders in software). The context has no default framebuffer;
// the host always draws into framebuffer objects of its own.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <string>

#include "fxhost/gl.h"
#include "fxhost/gl_context.h"
#include "fxhost/gl_error_log.h"
#include "fxhost/host_error.h"

namespace fxhost {
namespace {

std::string eglErrorText(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

// The surfaceless display, initialised once and kept for the life of the process:
// eglTerminate would pull it from under every other context made on it.
EGLDisplay surfacelessDisplay() {
    static const EGLDisplay display = [] {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return EGL_NO_DISPLAY;
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) return EGL_NO_DISPLAY;
        return d;
    }();
    if (display == EGL_NO_DISPLAY)
        throw HostError("no EGL surfaceless display (is Mesa's libegl-mesa0 installed?)");
    return display;
}

class EglContext final : public GlContext {
public:
    explicit EglContext(const GlContextOptions& options) : display_(surfacelessDisplay()) {
        if (!eglBindAPI(EGL_OPENGL_API)) throw HostError(eglErrorText("eglBindAPI(OpenGL)"));
        const EGLint attributes[] = {
            EGL_CONTEXT_MAJOR_VERSION, options.majorVersion,
            EGL_CONTEXT_MINOR_VERSION, options.minorVersion,
            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
            EGL_CONTEXT_OPENGL_DEBUG, options.debug ? EGL_TRUE : EGL_FALSE,
            EGL_NONE};
        context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (context_ == EGL_NO_CONTEXT) throw HostError(eglErrorText("eglCreateContext"));
        makeCurrent();
        if (options.debug) collectsErrors_ = errors_.install();
    }

    ~EglContext() override {
        if (isCurrent()) releaseCurrent();
        eglDestroyContext(display_, context_);
    }

    void makeCurrent() override {
        if (isCurrent()) return;
        if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
            throw HostError(eglErrorText("eglMakeCurrent"));
    }

    bool isCurrent() const override { return eglGetCurrentContext() == context_; }

    void releaseCurrent() override {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

    std::string description() const override {
        auto text = [](GLenum name) {
            const auto* s = reinterpret_cast<const char*>(glGetString(name));
            return std::string(s ? s : "?");
        };
        return text(GL_VERSION) + ", " + text(GL_RENDERER);
    }

    std::vector<std::string> takeGlErrors() override {
        return collectsErrors_ ? errors_.take() : std::vector<std::string>{};
    }

private:
    EGLDisplay display_;
    EGLContext context_ = EGL_NO_CONTEXT;
    GlErrorLog errors_;
    bool collectsErrors_ = false;
};

}  // namespace

std::unique_ptr<GlContext> createGlContext(const GlContextOptions& options) {
    return std::make_unique<EglContext>(options);
}

}  // namespace fxhost
