// One frame as the host sends it: time, beat (four beats to the bar), a cleared output,
// then PROCESS_OPENGL. The clip renderer and the preview draw every frame this way.
#pragma once

#include "fxhost/gl/input_texture.h"
#include "fxhost/plugin/instance.h"

namespace fxhost {

// A frame's time as the plug-in is given it: rounded to whole microseconds.
double hostTimeOfFrame(double seconds);

// True when the plug-in answered success to PROCESS_OPENGL.
bool renderHostFrame(Instance& instance, const InputTexture& input, double seconds, float bpm);

}  // namespace fxhost
