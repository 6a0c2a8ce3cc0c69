// The plug-in's parameters as controls, built from its own description: a slider with
// the reported range per ranged parameter, a combo box of element labels per option, a
// check box per boolean, each with a reset to its default; and a reset for all.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "fxhost/plugin/description.h"

namespace preview {

using ParameterChanges = std::vector<std::pair<std::uint32_t, float>>;

class ParameterPanel {
public:
    // Starts from the defaults. The description must outlive the panel.
    explicit ParameterPanel(const fxhost::PluginDescription& description);

    // Draws the controls into the current ImGui window; returns what the user changed.
    ParameterChanges draw();
    // Every parameter back to its default; returns the changes.
    ParameterChanges resetAll();
    // A value set from elsewhere (a preset, the command line).
    void set(std::uint32_t index, float value);

    // One value per parameter, by index.
    const std::vector<float>& values() const { return values_; }

private:
    bool drawControl(const fxhost::ParameterInfo& parameter, float& value);

    const fxhost::PluginDescription& description_;
    std::vector<float> values_;
};

}  // namespace preview
