#include "fxhost/plugin/host_frame.h"

#include <cmath>

namespace fxhost {

// Host programs keep a frame's time in their own units: GStreamer in whole nanoseconds
// (frame 2 at 30 fps is 0.066666666 s), FFmpeg as pts * time base in milliseconds, MLT as
// position / fps. Whole microseconds make them one time for one frame, so an effect whose
// animation steps at exact fractions of a second (a new ember generation every 1/60 s)
// draws the same frame in every host.
double hostTimeOfFrame(double seconds) { return std::round(seconds * 1e6) / 1e6; }

bool renderHostFrame(Instance& instance, const InputTexture& input, double seconds, float bpm) {
    const double time = hostTimeOfFrame(seconds);
    const double bars = time * bpm / 60.0 / 4.0;
    instance.setTime(time);
    instance.setBeat(bpm, static_cast<float>(bars - std::floor(bars)));
    instance.clearOutput({0, 0, 0, 0});
    return instance.process(input);
}

}  // namespace fxhost
