// Dear ImGui on a GLFW window with its OpenGL 3 renderer, for the life of the object.
#pragma once

struct GLFWwindow;

namespace preview {

class ImGuiSession {
public:
    // The window's context must be current.
    explicit ImGuiSession(GLFWwindow* window);
    ~ImGuiSession();
    ImGuiSession(const ImGuiSession&) = delete;
    ImGuiSession& operator=(const ImGuiSession&) = delete;

    void beginFrame();
    // Draws the frame's UI into the framebuffer bound now.
    void render();
};

}  // namespace preview
