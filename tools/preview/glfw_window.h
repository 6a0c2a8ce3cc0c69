// The preview's window: GLFW with an OpenGL 4.1 core debug context, which is also the
// GL context the host drives the plug-in in (its GL errors collected like the headless
// host's).
#pragma once

#include <string>
#include <vector>

#include "fxhost/gl/context.h"
#include "fxhost/gl/error_log.h"

struct GLFWwindow;

namespace preview {

class GlfwWindow final : public fxhost::GlContext {
public:
    // Opens the window and makes its context current; throws HostError when there is no
    // display or no OpenGL 4.1 core context. `visible` false for screenshots.
    GlfwWindow(int width, int height, const std::string& title, bool visible);
    ~GlfwWindow() override;
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    void makeCurrent() override;
    bool isCurrent() const override;
    void releaseCurrent() override;
    std::string description() const override;
    std::vector<std::string> takeGlErrors() override;

    GLFWwindow* handle() const { return window_; }
    bool shouldClose() const;
    void swapBuffers();
    // The size of the drawable area in pixels.
    void framebufferSize(int& width, int& height) const;

private:
    GLFWwindow* window_ = nullptr;
    fxhost::GlErrorLog errors_;
    bool collectsErrors_ = false;
};

}  // namespace preview
