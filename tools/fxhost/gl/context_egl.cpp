// GlContext through EGL: Mesa's surfaceless platform (no display server, no window, no GPU
// needed: llvmpipe renders in software), or a pbuffer on the default display where the
// driver has no surfaceless platform. The host always draws into framebuffer objects of
// its own.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <string>

#include "fxhost/gl/gl.h"
#include "fxhost/gl/context.h"
#include "fxhost/gl/error_log.h"
#include "fxhost/host_error.h"

namespace fxhost {
namespace {

std::string eglErrorText(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

// The display the contexts are made on, initialised once and kept for the life of the
// process: eglTerminate would pull it from under every other context made on it. Mesa's
// surfaceless platform needs no display server; where a driver lacks it, the default
// display with a small pbuffer to be current on.
struct HostDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    bool surfaceless = false;
};

EGLDisplay initialised(EGLDisplay display) {
    EGLint major = 0, minor = 0;
    return display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor) ? display : EGL_NO_DISPLAY;
}

const HostDisplay& defaultDisplay() {
    static const HostDisplay display{initialised(eglGetDisplay(EGL_DEFAULT_DISPLAY)), false};
    return display;
}

const HostDisplay& hostDisplay(bool surfacelessFirst) {
    static const HostDisplay surfaceless = [] {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return HostDisplay{};
        return HostDisplay{initialised(getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)),
                           true};
    }();
    const HostDisplay& display =
        surfacelessFirst && surfaceless.display != EGL_NO_DISPLAY ? surfaceless : defaultDisplay();
    if (display.display == EGL_NO_DISPLAY)
        throw HostError("no EGL display, neither surfaceless nor the default one (is Mesa's libegl-mesa0 installed?)");
    return display;
}

// A config for a desktop OpenGL pbuffer on the default display.
EGLConfig pbufferConfig(EGLDisplay display) {
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                 EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
        throw HostError(eglErrorText("eglChooseConfig(OpenGL pbuffer)"));
    return config;
}

class EglContext final : public GlContext {
public:
    explicit EglContext(const GlContextOptions& options) : EglContext(options, hostDisplay(options.surfaceless)) {}

    EglContext(const GlContextOptions& options, const HostDisplay& host) : display_(host.display) {
        if (!eglBindAPI(EGL_OPENGL_API)) throw HostError(eglErrorText("eglBindAPI(OpenGL)"));
        const EGLint attributes[] = {
            EGL_CONTEXT_MAJOR_VERSION, options.majorVersion,
            EGL_CONTEXT_MINOR_VERSION, options.minorVersion,
            EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
            EGL_CONTEXT_OPENGL_DEBUG, options.debug ? EGL_TRUE : EGL_FALSE,
            EGL_NONE};
        EGLConfig config = EGL_NO_CONFIG_KHR;
        if (!host.surfaceless) {
            config = pbufferConfig(display_);
            const EGLint size[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
            surface_ = eglCreatePbufferSurface(display_, config, size);
            if (surface_ == EGL_NO_SURFACE) throw HostError(eglErrorText("eglCreatePbufferSurface"));
        }
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, attributes);
        if (context_ == EGL_NO_CONTEXT) {
            destroySurface();
            throw HostError(eglErrorText("eglCreateContext"));
        }
        makeCurrent();
        if (options.debug) collectsErrors_ = errors_.install();
    }

    ~EglContext() override {
        if (isCurrent()) releaseCurrent();
        eglDestroyContext(display_, context_);
        destroySurface();
    }

    void makeCurrent() override {
        if (isCurrent()) return;
        if (!eglMakeCurrent(display_, surface_, surface_, context_)) throw HostError(eglErrorText("eglMakeCurrent"));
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
    void destroySurface() {
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        surface_ = EGL_NO_SURFACE;
    }

    EGLDisplay display_;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    GlErrorLog errors_;
    bool collectsErrors_ = false;
};

}  // namespace

std::unique_ptr<GlContext> createGlContext(const GlContextOptions& options) {
    return std::make_unique<EglContext>(options);
}

}  // namespace fxhost
