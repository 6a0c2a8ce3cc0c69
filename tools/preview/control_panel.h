// The panel at the window's right edge: readouts, the parameters, actions and the
// plug-in's recent output.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fxhost/gl/state_checker.h"
#include "preview/frame_meter.h"
#include "preview/parameter_panel.h"
#include "preview/pass_times_line.h"

namespace preview {

struct PanelState {
    std::string title;      // plug-in name and GL renderer
    FrameReadout readout;
    const std::vector<fxhost::GlStateViolation>* violations = nullptr;
    std::optional<PassTimes> passTimes;
    std::vector<std::string> logLines;
    std::string status;     // the last action's result
    bool showInput = false;
};

struct PanelActions {
    ParameterChanges changes;
    bool save = false;
    bool toggleInput = false;
};

// Draws the panel for the window's drawable size; keys S, R and I act like its buttons.
PanelActions drawControlPanel(const PanelState& state, ParameterPanel& parameters, int windowWidth,
                              int windowHeight);

}  // namespace preview
