#include "fxhost/host_frame.h"

#include <cmath>

namespace fxhost {

bool renderHostFrame(Instance& instance, const InputTexture& input, double time, float bpm) {
    const double bars = time * bpm / 60.0 / 4.0;
    instance.setTime(time);
    instance.setBeat(bpm, static_cast<float>(bars - std::floor(bars)));
    instance.clearOutput({0, 0, 0, 0});
    return instance.process(input);
}

}  // namespace fxhost
