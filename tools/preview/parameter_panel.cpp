/*
 * Draws one control per plug-in parameter and keeps the current values in a vector addressed by
 * parameter index. Each draw lets ImGui edit the value in place and gathers index and value pairs
 * for whatever changed; the panel itself sends nothing to the plug-in. Values that come through
 * set are stored without being reported as changes.
 */
#include "preview/parameter_panel.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "ffgl/abi.h"

namespace preview {
namespace {

using fxhost::ParameterInfo;

std::string labelOf(const ParameterInfo& parameter) {
    return parameter.displayName.empty() ? parameter.name : parameter.displayName;
}

// Without a reported range the slider runs from 0 to 1.
bool slider(const ParameterInfo& p, const char* id, float& value) {
    return ImGui::SliderFloat(id, &value, p.hasRange ? p.min : 0.0f, p.hasRange ? p.max : 1.0f, "%.3f");
}

bool optionCombo(const ParameterInfo& p, const char* id, float& value) {
    // Exact float comparison, which fits values copied from the elements. A value set from
    // elsewhere that matches none is shown as a number instead of a label.
    const auto current = std::find_if(p.elements.begin(), p.elements.end(),
                                       [&](const fxhost::ParameterElement& e) { return e.value == value; });
    const std::string preview = current != p.elements.end() ? current->label : std::to_string(value);
    bool changed = false;
    if (ImGui::BeginCombo(id, preview.c_str())) {
        for (const fxhost::ParameterElement& e : p.elements) {
            // Picking the entry already selected is not a change. The Selectable call stands first
            // so that each entry is drawn whatever the comparison gives.
            if (ImGui::Selectable(e.label.c_str(), e.value == value) && e.value != value) {
                value = e.value;
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    return changed;
}

bool checkBox(const ParameterInfo&, const char* id, float& value) {
    // Booleans travel as floats: anything above 0.5 shows as on, and a click stores exactly 0 or
    // 1. Until a click, a value such as 0.7 stays as it is.
    bool on = value > 0.5f;
    if (!ImGui::Checkbox(id, &on)) return false;
    value = on ? 1.0f : 0.0f;
    return true;
}

// The value is 1 only for the draw in which the button is clicked. The next draw puts it back to 0
// and returns false, so that return is not reported as a change.
bool eventButton(const ParameterInfo&, const char* id, float& value) {
    value = ImGui::Button(id) ? 1.0f : 0.0f;
    return value > 0.0f;
}

// Pairs a parameter type with the function that draws it; the function edits the value in place
// and returns true when the user changed it.
struct ControlKind {
    std::uint32_t type;
    bool (*draw)(const ParameterInfo&, const char* id, float& value);
};

// The control per parameter type; text parameters and unknown kinds get none.
constexpr ControlKind kControls[] = {
    {ffgl::kTypeStandard, slider},
    {ffgl::kTypeOption, optionCombo},
    {ffgl::kTypeBoolean, checkBox},
    {ffgl::kTypeEvent, eventButton},
};

}  // namespace

ParameterPanel::ParameterPanel(const fxhost::PluginDescription& description) : description_(description) {
    for (const ParameterInfo& p : description_.parameters) {
        // Indices may come in any order or with gaps. With parameters 0 and 3, the vector grows to
        // 1 and then 4 entries, and the unused 1 and 2 hold 0.
        if (values_.size() <= p.index) values_.resize(p.index + 1, 0.0f);
        values_[p.index] = p.defaultValue;
    }
}

bool ParameterPanel::drawControl(const ParameterInfo& parameter, float& value) {
    for (const ControlKind& kind : kControls) {
        if (kind.type != parameter.type) continue;
        // ImGui does not display what follows "##", so this names the control without repeating
        // the label drawn above it.
        const std::string id = "##value" + std::to_string(parameter.index);
        return kind.draw(parameter, id.c_str(), value);
    }
    ImGui::TextDisabled("(%s)", fxhost::parameterTypeName(parameter.type).c_str());
    return false;
}

ParameterChanges ParameterPanel::draw() {
    ParameterChanges changes;
    for (const ParameterInfo& parameter : description_.parameters) {
        float& value = values_[parameter.index];
        // Scopes the ids to this parameter; otherwise all the "reset" buttons would share one id
        // and clash.
        ImGui::PushID(static_cast<int>(parameter.index));
        ImGui::TextUnformatted(labelOf(parameter).c_str());
        // Leaves 60 pixels at the right of the control for the reset button.
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 60.0f);
        if (drawControl(parameter, value)) changes.emplace_back(parameter.index, value);
        ImGui::SameLine();
        // The value is compared last, so the button is drawn even when the parameter is already at
        // its default; a click then reports nothing.
        if (parameter.type != ffgl::kTypeText && parameter.type != ffgl::kTypeEvent && ImGui::SmallButton("reset") &&
            value != parameter.defaultValue) {
            value = parameter.defaultValue;
            changes.emplace_back(parameter.index, value);
        }
        ImGui::PopID();
    }
    return changes;
}

ParameterChanges ParameterPanel::resetAll() {
    ParameterChanges changes;
    for (const ParameterInfo& parameter : description_.parameters) {
        // Text has no float value to restore, and sending an event's default could count as a
        // trigger. The others are reported even when already at their default.
        if (parameter.type == ffgl::kTypeText || parameter.type == ffgl::kTypeEvent) continue;
        values_[parameter.index] = parameter.defaultValue;
        changes.emplace_back(parameter.index, parameter.defaultValue);
    }
    return changes;
}

void ParameterPanel::set(std::uint32_t index, float value) {
    // An index beyond the known parameters is ignored; the vector never grows here.
    if (index < values_.size()) values_[index] = value;
}

}  // namespace preview
