// GlContext through WGL. A hidden window gives the device context its pixel format; a
// short-lived legacy context fetches wglCreateContextAttribsARB, which makes the core
// context. The window is never shown: the host draws only into framebuffer objects.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <mutex>
#include <string>
#include <utility>

#include "fxhost/gl/gl.h"  // GLEW's header goes before any other GL header
#include <GL/wglew.h>

#include "fxhost/gl/context.h"
#include "fxhost/host_error.h"

namespace fxhost {
namespace {

constexpr wchar_t kWindowClass[] = L"fxhost_gl_window";

std::string lastErrorText(const char* what) {
    return std::string(what) + " failed (Windows error " + std::to_string(GetLastError()) + ")";
}

const wchar_t* windowClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSW windowClass{};
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        if (!RegisterClassW(&windowClass)) throw HostError(lastErrorText("RegisterClass"));
    });
    return kWindowClass;
}

class HiddenWindow {
public:
    HiddenWindow()
        : window_(CreateWindowExW(0, windowClass(), L"ffgl_host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN |
                                  WS_CLIPSIBLINGS, 0, 0, 64, 64, nullptr, nullptr, GetModuleHandleW(nullptr),
                                  nullptr)) {
        if (!window_) throw HostError(lastErrorText("CreateWindowEx"));
        dc_ = GetDC(window_);
        if (!dc_) {
            DestroyWindow(window_);
            throw HostError(lastErrorText("GetDC"));
        }
    }
    ~HiddenWindow() {
        ReleaseDC(window_, dc_);
        DestroyWindow(window_);
    }
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;
    HDC dc() const { return dc_; }

private:
    HWND window_;
    HDC dc_ = nullptr;
};

class RenderingContext {
public:
    explicit RenderingContext(HGLRC context) : context_(context) {}
    ~RenderingContext() {
        if (context_) wglDeleteContext(context_);
    }
    RenderingContext(const RenderingContext&) = delete;
    RenderingContext& operator=(const RenderingContext&) = delete;
    HGLRC get() const { return context_; }

private:
    HGLRC context_;
};

void choosePixelFormat(HDC dc) {
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cAlphaBits = 8;
    format.iLayerType = PFD_MAIN_PLANE;
    const int index = ChoosePixelFormat(dc, &format);
    if (index == 0) throw HostError(lastErrorText("ChoosePixelFormat"));
    if (!SetPixelFormat(dc, index, &format)) throw HostError(lastErrorText("SetPixelFormat"));
}

// wglCreateContextAttribsARB exists only once some context is current: a legacy one is
// made for the lookup, and whatever was current before is made current again.
PFNWGLCREATECONTEXTATTRIBSARBPROC createContextAttribsFunction(HDC dc) {
    const RenderingContext legacy(wglCreateContext(dc));
    if (!legacy.get()) throw HostError(lastErrorText("wglCreateContext"));
    const HDC previousDc = wglGetCurrentDC();
    const HGLRC previousContext = wglGetCurrentContext();
    if (!wglMakeCurrent(dc, legacy.get())) throw HostError(lastErrorText("wglMakeCurrent"));
    const auto function = reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(
        reinterpret_cast<void*>(wglGetProcAddress("wglCreateContextAttribsARB")));
    wglMakeCurrent(previousDc, previousContext);
    if (!function) throw HostError("the OpenGL driver has no wglCreateContextAttribsARB");
    return function;
}

// The host's own GL entry points beyond OpenGL 1.1, loaded by its static GLEW under the
// first context made current. Every context here shares one pixel format and one driver,
// so the addresses serve them all.
void loadEntryPointsOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        glewExperimental = GL_TRUE;
        const GLenum result = glewInit();
        if (result != GLEW_OK)
            throw HostError(std::string("glewInit failed: ") +
                            reinterpret_cast<const char*>(glewGetErrorString(result)));
        // GLEW's extension probing may leave an error flag behind in a core context.
        for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
        }
    });
}

class WglContext final : public GlContext {
public:
    explicit WglContext(const GlContextOptions& options)
        : context_(createContext(window_.dc(), options)) {
        makeCurrent();
        loadEntryPointsOnce();
    }

    ~WglContext() override {
        if (isCurrent()) releaseCurrent();
    }

    void makeCurrent() override {
        if (isCurrent()) return;
        if (!wglMakeCurrent(window_.dc(), context_.get())) throw HostError(lastErrorText("wglMakeCurrent"));
    }

    bool isCurrent() const override { return wglGetCurrentContext() == context_.get(); }

    void releaseCurrent() override { wglMakeCurrent(nullptr, nullptr); }

    std::string description() const override {
        auto text = [](GLenum name) {
            const auto* s = reinterpret_cast<const char*>(glGetString(name));
            return std::string(s ? s : "?");
        };
        return text(GL_VERSION) + ", " + text(GL_RENDERER);
    }

private:
    static HGLRC createContext(HDC dc, const GlContextOptions& options) {
        choosePixelFormat(dc);
        const auto createContextAttribs = createContextAttribsFunction(dc);
        const int attributes[] = {
            WGL_CONTEXT_MAJOR_VERSION_ARB, options.majorVersion,
            WGL_CONTEXT_MINOR_VERSION_ARB, options.minorVersion,
            WGL_CONTEXT_PROFILE_MASK_ARB, WGL_CONTEXT_CORE_PROFILE_BIT_ARB,
            WGL_CONTEXT_FLAGS_ARB, options.debug ? WGL_CONTEXT_DEBUG_BIT_ARB : 0,
            0};
        const HGLRC context = createContextAttribs(dc, nullptr, attributes);
        if (!context)
            throw HostError(lastErrorText(("wglCreateContextAttribsARB(OpenGL " + std::to_string(options.majorVersion) +
                                           "." + std::to_string(options.minorVersion) + " core)")
                                              .c_str()));
        return context;
    }

    HiddenWindow window_;
    RenderingContext context_;
};

}  // namespace

std::unique_ptr<GlContext> createGlContext(const GlContextOptions& options) {
    return std::make_unique<WglContext>(options);
}

}  // namespace fxhost
