#include "preview/control_panel.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>

#include "preview/picture_view.h"

namespace preview {
namespace {

const ImVec4 kBad(1.0f, 0.35f, 0.3f, 1.0f);
const ImVec4 kGood(0.5f, 0.9f, 0.5f, 1.0f);

bool isGlError(const fxhost::GlStateViolation& v) { return v.state.rfind("GL error", 0) == 0; }

void drawReadouts(const PanelState& state) {
    ImGui::Text("%.1f fps   CPU %.2f ms   wall %.2f ms / frame", state.readout.fps, state.readout.cpuMs,
                state.readout.wallMs);
    const auto& all = *state.violations;
    const long errors = std::count_if(all.begin(), all.end(), isGlError);
    const long violations = static_cast<long>(all.size()) - errors;
    ImGui::TextColored(violations ? kBad : kGood, "GL state violations: %ld", violations);
    ImGui::SameLine();
    ImGui::TextColored(errors ? kBad : kGood, "   GL errors: %ld", errors);
    if (!all.empty()) ImGui::TextWrapped("last: %s", fxhost::describeViolation(all.back()).c_str());
}

void drawPassTimes(const PanelState& state) {
    if (!state.passTimes) {
        ImGui::TextDisabled("pass timings: none printed (run with --pass-times)");
        return;
    }
    float most = 0.001f;
    for (const auto& [label, ms] : *state.passTimes) most = std::max(most, ms);
    ImGui::TextUnformatted("GPU ms per pass");
    for (const auto& [label, ms] : *state.passTimes) {
        char overlay[32];
        std::snprintf(overlay, sizeof overlay, "%.3f", ms);
        ImGui::TextUnformatted(label.c_str());
        ImGui::SameLine(60.0f);
        ImGui::ProgressBar(ms / most, ImVec2(-1.0f, 0.0f), overlay);
    }
}

void drawLog(const PanelState& state) {
    ImGui::TextUnformatted("plug-in output");
    ImGui::BeginChild("log", ImVec2(0, 110), true, ImGuiWindowFlags_HorizontalScrollbar);
    for (const std::string& line : state.logLines) {
        const bool error = line.find("error") != std::string::npos || line.find("ERROR") != std::string::npos ||
                           line.find("does not compile") != std::string::npos;
        if (error) ImGui::PushStyleColor(ImGuiCol_Text, kBad);
        ImGui::TextUnformatted(line.c_str());
        if (error) ImGui::PopStyleColor();
    }
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
}

}  // namespace

PanelActions drawControlPanel(const PanelState& state, ParameterPanel& parameters, int windowWidth,
                              int windowHeight) {
    PanelActions actions;
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(windowWidth - kPanelWidth), 0));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(kPanelWidth), static_cast<float>(windowHeight)));
    ImGui::Begin("controls", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoTitleBar);
    ImGui::TextWrapped("%s", state.title.c_str());
    drawReadouts(state);
    ImGui::Separator();
    drawPassTimes(state);
    ImGui::Separator();
    actions.save = ImGui::Button("Save look (S)");
    ImGui::SameLine();
    const bool resetAll = ImGui::Button("Reset all (R)");
    ImGui::SameLine();
    bool showInput = state.showInput;
    actions.toggleInput = ImGui::Checkbox("Input (I)", &showInput);
    if (!state.status.empty()) ImGui::TextWrapped("%s", state.status.c_str());
    ImGui::Separator();
    drawLog(state);
    ImGui::Separator();
    ImGui::BeginChild("parameters");
    actions.changes = parameters.draw();
    ImGui::EndChild();
    ImGui::End();

    const bool keys = !ImGui::GetIO().WantCaptureKeyboard;
    actions.save |= keys && ImGui::IsKeyPressed(GLFW_KEY_S, false);
    actions.toggleInput |= keys && ImGui::IsKeyPressed(GLFW_KEY_I, false);
    if (resetAll || (keys && ImGui::IsKeyPressed(GLFW_KEY_R, false))) {
        const ParameterChanges reset = parameters.resetAll();
        actions.changes.insert(actions.changes.end(), reset.begin(), reset.end());
    }
    return actions;
}

}  // namespace preview
