// The parameter values the framework reads, looked up by name once at the start of a
// frame. Each keeps whether the effect has that parameter, since the fallbacks differ
// from pass to pass.
#pragma once

#include "ffgl/params.h"

namespace fx {

struct ParamValue {
    bool present = false;
    float value = 0.0f;
    float orElse(float fallback) const { return present ? value : fallback; }
};

struct FrameParams {
    ParamValue edgeSmooth, scope, maskSource, lumaKey;
    ParamValue motionMode, motion, motionSens, motionDecay;
    ParamValue inertia, debris, material, collide, ground, delay, renderScale;
    ParamValue studio3D, volume3D;  // the optional looks, compiled out of the main program at 0

    static FrameParams read(const ffglqs::ParamList& params);
};

}  // namespace fx
