// The command line of ffgl_host.
#pragma once

#include <string>
#include <vector>

#include "fxhost/host_error.h"
#include "fxhost/plugin/parameter_value.h"

namespace fxhost {

struct CliOptions {
    std::string pluginPath;
    int frames = 0;  // 0: 30 for the built-in clip, one per file for an input folder
    int width = 640;
    int height = 360;
    bool sizeGiven = false;
    std::string outDir = "out";  // PNG frames; by default only when no --output is given
    bool outGiven = false;
    std::vector<ParameterSetting> parameters;
    std::string presetPath;  // empty: none; --param settings apply after it
    std::string inputDir;   // empty: the built-in performer clip (or --input)
    std::string inputFile;  // a video file
    double startSeconds = 0;
    std::vector<std::string> outputs;  // video files to write
    std::string background = "black";  // under the .mp4: black, checker or input
    int hardwarePadding = 0;
    double fps = 30;
    std::string contactSheet;  // empty: none
    // The plug-in's clock: "host" follows the clip's time (a render is the same on any
    // machine), "wall" runs on the wall clock as in a live host.
    std::string clock = "host";
    bool describe = false;
    bool help = false;
};

// Throws UsageError for an unknown option, a missing or malformed value, or no --plugin.
CliOptions parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();

}  // namespace fxhost
