// The host's main job: one instance renders a clip frame by frame and hands each frame's
// input and output to the sinks (PNG files, video files, the contact sheet). Host time
// follows the source's own frame times, or advances 1/fps per frame when it has none.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fxhost/clip/frame_folder.h"  // frameFileName
#include "fxhost/clip/frame_sink.h"
#include "fxhost/clip/frame_source.h"
#include "fxhost/plugin/host.h"

namespace fxhost {

struct ClipSettings {
    int width = 640;  // output size
    int height = 360;
    int frames = 30;  // 0: until the source ends
    double fps = 30;
    float bpm = 120;       // beat info sent each frame; four beats to the bar
    int inputPadding = 0;  // texels added to the input texture's width and height
    std::vector<std::pair<std::uint32_t, float>> parameters;  // set once after instantiation
    bool showProgress = true;
    bool progressOnTerminal = false;  // redraw one line rather than print one every few seconds
};

// Seconds spent in one stage of the frames.
struct StageTime {
    std::string label;
    double seconds = 0;
};

struct ClipResult {
    int framesRendered = 0;
    int framesFailed = 0;         // PROCESS_OPENGL answered fail
    std::string stoppedBecause;   // the source broke after framesRendered frames: why
    double seconds = 0;           // the whole render
    std::vector<StageTime> stages;  // "input", "effect", then one per sink
    std::vector<std::string> written;  // what each sink wrote
};

// Throws HostError when the instance cannot be made or a frame cannot be written (the
// sinks then discard what they wrote); a source that breaks stops the render (see
// ClipResult::stoppedBecause) and the sinks keep what they have under partial names,
// unless it broke before the first frame.
ClipResult renderClip(Host& host, FrameSource& source, const ClipSettings& settings,
                      const std::vector<std::unique_ptr<FrameSink>>& sinks);

// Every sink discards what it wrote (see FrameSink::discard).
void discardAll(const std::vector<std::unique_ptr<FrameSink>>& sinks);

// "rendered 90 frames in 0:12, 131.2 ms per frame (input 2.1, effect 120.3, ...)" and one
// line for what was written; nothing when no frame was rendered.
std::string clipSummary(const ClipResult& result);

}  // namespace fxhost
