// The command line of ffgl_preview.
#pragma once

#include <string>
#include <vector>

#include "fxhost/cli/options.h"

namespace preview {

struct PreviewOptions {
    std::string pluginPath;
    std::string inputDir;    // empty: the built-in performer
    std::string videoPath;   // a video file
    std::string cameraPath;  // a V4L2 device
    int width = 640;         // the performer's size; a folder's pictures keep theirs
    int height = 360;
    double fps = 30;         // the input's rate
    bool fpsGiven = false;   // else a video plays at its own
    std::vector<fxhost::ParameterSetting> parameters;
    std::string presetPath;    // loaded before any --param
    std::string saveDir = "presets";  // where the save key writes
    bool showInput = false;
    bool passTimes = false;    // switch the effect's pass timings on (FX_PASS_TIMES)
    int frames = 0;            // non-interactive: render this many frames, then exit
    std::string screenshot;    // non-interactive: the whole window as PNG
    std::string savePreset;    // non-interactive: the final values as a preset
    bool help = false;
};

// Throws fxhost::UsageError for an unknown option, a malformed value, no --plugin, more
// than one input, or --screenshot/--save-preset without --frames.
PreviewOptions parsePreviewCommandLine(const std::vector<std::string>& arguments);

std::string previewUsageText();

}  // namespace preview
