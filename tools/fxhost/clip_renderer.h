// The host's main job: one instance renders a clip, frame by frame, with host time
// advancing 1/fps per frame, and every output frame is written as a PNG.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fxhost/frame_source.h"
#include "fxhost/host.h"

namespace fxhost {

struct ClipSettings {
    int width = 640;  // output size
    int height = 360;
    int frames = 30;
    double fps = 30;
    float bpm = 120;          // beat info sent each frame; four beats to the bar
    int inputPadding = 0;     // texels added to the input texture's width and height
    std::string outDir;       // empty: write nothing
    std::vector<std::pair<std::uint32_t, float>> parameters;  // set once after instantiation
    bool showProgress = true;
};

struct ClipResult {
    int framesRendered = 0;
    int framesFailed = 0;  // PROCESS_OPENGL answered fail
};

// "frame_0001.png" for index 0.
std::string frameFileName(int index);

// Throws HostError when the instance cannot be made or a file cannot be read or written.
ClipResult renderClip(Host& host, FrameSource& source, const ClipSettings& settings);

}  // namespace fxhost
