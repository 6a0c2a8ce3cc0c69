/*
 * Creates one EGL context on first use and keeps it for all GL tests, with further contexts made
 * on request. The debug callback appends API errors to one shared list, which SetUp empties and
 * TearDown turns into test failures. The two scope classes swap the current context and put the
 * shared one back when they end. The drawing helper renders a program into a float target and
 * hands its texture to the readback helper. All of this relies on the context being current before
 * GL entry points are loaded or called.
 */
#include "support/gl_test.h"

#include "ffgl/gl_loader.h"
#include "ffgl/quad.h"
#include "ffgl/render_target.h"
#include "ffgl/scoped_bindings.h"

#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>
#include <utility>
#include <vector>

namespace fxtest {
namespace {

// The GL errors the debug contexts reported since the test began: errors of the API
// only (a shader that fails to compile is reported by its own call, and some tests
// compile broken ones on purpose; notifications and performance hints are off).
std::vector<std::string>& glErrors() {
    static std::vector<std::string> errors;
    return errors;
}

void GLAPIENTRY onDebugMessage(GLenum source, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message,
                               const void*) {
    // A null message is replaced, because a std::string must not be built from a null pointer.
    if (type == GL_DEBUG_TYPE_ERROR && source != GL_DEBUG_SOURCE_SHADER_COMPILER)
        glErrors().emplace_back(message ? message : "(no message)");
}

// Synchronous delivery, so each error arrives inside the call that raised it.
void collectGlErrors() {
    // Debug output is not core in the GL 4.1 asked for here, so the entry point can be null. Then
    // only the glGetError check in TearDown remains.
    if (!glDebugMessageCallback) return;
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    // The order matters, as a later call overrides an earlier one where they overlap: silence
    // everything, let errors through, then silence the shader compiler again, errors included.
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glDebugMessageControl(GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    glDebugMessageCallback(onDebugMessage, nullptr);
}

// The defaults describe a failed setup. loaded turns true only after every step of makeContext has
// succeeded, so it is the one field to test before using GL.
struct SharedContext {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    bool loaded = false;
};

EGLContext createCoreContext(EGLDisplay display) {
    // Selects desktop GL for this thread. EGL otherwise starts with OpenGL ES, and the context
    // attributes below would not fit.
    eglBindAPI(EGL_OPENGL_API);
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display, configAttributes, &config, 1, &count);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 1,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE, EGL_NONE};
    // Unless told otherwise, eglChooseConfig looks for configs that support windows, and a
    // surfaceless display may offer none. In that case the context is created without a config.
    return eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
}

SharedContext makeContext() {
    SharedContext shared;
    // This is an extension function, so it is looked up at run time and may be missing.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return shared;
    shared.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (shared.display == EGL_NO_DISPLAY || !eglInitialize(shared.display, nullptr, nullptr)) return shared;
    shared.context = createCoreContext(shared.display);
    if (shared.context == EGL_NO_CONTEXT) return shared;
    if (!eglMakeCurrent(shared.display, EGL_NO_SURFACE, EGL_NO_SURFACE, shared.context)) return shared;
    shared.loaded = ffglex::loadGlEntryPointsOnce();
    if (shared.loaded) collectGlErrors();
    return shared;
}

const SharedContext& sharedContext() {
    // Built once, on the first call. A failure is kept as well: there is no second attempt, and
    // each later test fails in SetUp.
    static const SharedContext shared = makeContext();
    return shared;
}

}  // namespace

void GlTest::SetUpTestSuite() { sharedContext(); }

void GlTest::SetUp() {
    const SharedContext& shared = sharedContext();
    ASSERT_TRUE(shared.loaded) << "no GL 4.1 core context from EGL (surfaceless Mesa)";
    // Made current again for each test, in case the previous one left another context or none.
    eglMakeCurrent(shared.display, EGL_NO_SURFACE, EGL_NO_SURFACE, shared.context);
    // Each glGetError call returns and clears one error flag, so it is repeated until none is
    // left. Otherwise an old error would be blamed on this test.
    while (glGetError() != GL_NO_ERROR) {
    }
    glErrors().clear();
}

void GlTest::TearDown() {
    // GoogleTest calls TearDown even after the ASSERT in SetUp has failed, and without a context
    // there is nothing to ask.
    if (!sharedContext().loaded) return;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the test left a GL error behind";
    for (const std::string& error : std::exchange(glErrors(), {})) ADD_FAILURE() << "GL error: " << error;
}

// Failure does not throw: current() stays false, and a test has to check it before using GL.
OtherContext::OtherContext() {
    const SharedContext& shared = sharedContext();
    if (!shared.loaded) return;
    EGLContext context = createCoreContext(shared.display);
    if (context == EGL_NO_CONTEXT) return;
    // Stored before the switch is tried, so the destructor frees the context even if it never
    // became current.
    context_ = context;
    current_ = eglMakeCurrent(shared.display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
    // Debug settings belong to a context, so the new one needs its own callback.
    if (current_) collectGlErrors();
}

OtherContext::~OtherContext() {
    const SharedContext& shared = sharedContext();
    // Switch back first: EGL puts off destroying a context for as long as it is current.
    eglMakeCurrent(shared.display, EGL_NO_SURFACE, EGL_NO_SURFACE, shared.context);
    if (context_) eglDestroyContext(shared.display, static_cast<EGLContext>(context_));
}

NoCurrentContext::NoCurrentContext() {
    eglMakeCurrent(sharedContext().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

NoCurrentContext::~NoCurrentContext() {
    const SharedContext& shared = sharedContext();
    eglMakeCurrent(shared.display, EGL_NO_SURFACE, EGL_NO_SURFACE, shared.context);
}

const void* sharedContextKey() { return sharedContext().context; }

const char* passThroughVertexShader() {
    // The text starts right after the opening parenthesis because #version must come before any
    // other GLSL statement.
    return R"(#version 410 core
layout(location = 0) in vec4 vPosition;
layout(location = 1) in vec2 vUV;
out vec2 uv;
out vec2 i_uv;
void main() {
    gl_Position = vPosition;
    uv = vUV;
    i_uv = vUV;
}
)";
}

std::vector<float> readTexture(GLuint texture, int width, int height) {
    // The sizes are widened before multiplying, so the product is not computed in int. A row of
    // RGBA floats is a multiple of 16 bytes, so the default pack alignment adds no padding.
    std::vector<float> texels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    ffglex::Framebuffer framebuffer = ffglex::Framebuffer::create();
    ffglex::ScopedFBOBinding bound(framebuffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, texels.data());
    return texels;
}

// Returns an empty vector when the target or the quad cannot be created, so check the size before
// indexing. The caller's viewport is put back after the draw, and the inner block drops the
// framebuffer and shader bindings before the readback.
std::vector<float> drawToFloats(ffglex::Program& program, int width, int height) {
    ffglex::RenderTarget target;
    if (!target.create(width, height, GL_RGBA32F)) return {};
    ffglex::Quad quad;
    if (!quad.create()) return {};
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    {
        ffglex::ScopedFBOBinding bound(target.framebuffer());
        glViewport(0, 0, width, height);
        ffglex::ScopedShaderBinding shader(program.id());
        quad.draw();
    }
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return readTexture(target.texture(), width, height);
}

}  // namespace fxtest
