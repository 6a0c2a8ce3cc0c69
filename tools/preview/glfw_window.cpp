/*
 * Owns a GLFW window and its OpenGL context, and offers that context to the host through the
 * GlContext interface. The constructor initialises GLFW, creates the window, makes its context
 * current and only then installs the GL error log. The destructor ends GLFW for the whole process,
 * not just for this window.
 */
#include "preview/glfw_window.h"

#include <GLFW/glfw3.h>

#include "fxhost/gl/gl.h"
#include "fxhost/host_error.h"

namespace preview {
namespace {

std::string glfwErrorText() {
    const char* description = nullptr;
    // Reading the error also clears it in GLFW, so a second call for the same failure would find
    // no description.
    glfwGetError(&description);
    return description ? description : "unknown GLFW error";
}

}  // namespace

GlfwWindow::GlfwWindow(int width, int height, const std::string& title, bool visible) {
    if (!glfwInit()) throw fxhost::HostError("cannot open a window: " + glfwErrorText() + " (is DISPLAY set?)");
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, visible ? GLFW_TRUE : GLFW_FALSE);
    window_ = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (!window_) {
        // Copied before glfwTerminate, which frees the string GLFW keeps for the error.
        const std::string reason = glfwErrorText();
        glfwTerminate();
        throw fxhost::HostError("cannot open an OpenGL 4.1 core window: " + reason);
    }
    glfwMakeContextCurrent(window_);
    // A visible window waits for the display's refresh at each swap; a hidden one swaps at once.
    glfwSwapInterval(visible ? 1 : 0);
    collectsErrors_ = errors_.install();
}

GlfwWindow::~GlfwWindow() {
    glfwDestroyWindow(window_);
    glfwTerminate();
}

void GlfwWindow::makeCurrent() {
    if (!isCurrent()) glfwMakeContextCurrent(window_);
}

bool GlfwWindow::isCurrent() const { return glfwGetCurrentContext() == window_; }

void GlfwWindow::releaseCurrent() { glfwMakeContextCurrent(nullptr); }

std::string GlfwWindow::description() const {
    auto text = [](GLenum name) {
        // glGetString gives null when no context is current, and a std::string must not be built
        // from null.
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return text(GL_VERSION) + ", " + text(GL_RENDERER);
}

std::vector<std::string> GlfwWindow::takeGlErrors() {
    // The log is asked only when its installation succeeded; otherwise the list is empty.
    return collectsErrors_ ? errors_.take() : std::vector<std::string>{};
}

bool GlfwWindow::shouldClose() const { return glfwWindowShouldClose(window_); }

void GlfwWindow::swapBuffers() { glfwSwapBuffers(window_); }

void GlfwWindow::framebufferSize(int& width, int& height) const { glfwGetFramebufferSize(window_, &width, &height); }

}  // namespace preview
