/*
 * Ties a Dear ImGui context and its two backends to the life of one object. Each frame runs
 * beginFrame, then the widget calls, then render, all with the window's GL context current.
 */
#include "preview/imgui_session.h"

#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include "fxhost/host_error.h"

namespace preview {

ImGuiSession::ImGuiSession(GLFWwindow* window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini beside the user's files
    ImGui::StyleColorsDark();
    // Passing true lets the backend install its own GLFW input callbacks, chained to those already
    // set on the window.
    if (!ImGui_ImplGlfw_InitForOpenGL(window, true) || !ImGui_ImplOpenGL3_Init("#version 410 core")) {
        ImGui::DestroyContext();
        throw fxhost::HostError("cannot start Dear ImGui on the window");
    }
}

ImGuiSession::~ImGuiSession() {
    // Reverse order of the set-up: the backends keep their data in the ImGui context, so that goes
    // last.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
}

void ImGuiSession::beginFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
}

void ImGuiSession::render() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace preview
