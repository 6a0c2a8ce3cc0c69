// Where rendered frames go: PNG files, a video file, the contact sheet. Each receives the
// input and the output of every frame, both premultiplied RGBA8, top row first.
#pragma once

#include <string>

#include "fxhost/media/image.h"

namespace fxhost {

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Throws HostError when the frame cannot be written.
    virtual void add(const Image& input, const Image& output, double seconds) = 0;
    // After the last frame; `complete` is false when the render stopped early or made no frame.
    virtual void finish(bool complete) = 0;
    // Instead of finish(), or after a finish() that threw: the render failed (no frame, or
    // an output could not be written), so the sink removes what it wrote under partial
    // names; older files keep their names. Never throws.
    virtual void discard() = 0;
    // What it wrote, for the summary ("out/clip.mp4", "out/frame_*.png").
    virtual std::string written() const = 0;
    // A short name for its share of the time ("clip.mp4", "PNG").
    virtual std::string label() const = 0;
};

}  // namespace fxhost
