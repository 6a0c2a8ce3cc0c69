// The fixed texture units of the samplers the pre, state and main passes share: a sampler
// of this table is on its unit in every pass that binds it.
#pragma once

#include "ffgl/gl.h"
#include "framework/echo_ring.h"

namespace fx {

struct FixedSampler {
    GLuint unit;
    const char* name;
    // The unit as a sampler uniform's value.
    constexpr int value() const { return static_cast<int>(unit); }
};

constexpr FixedSampler kInputTexture{0, "inputTexture"};
constexpr FixedSampler kMaskField{1, "maskField"};
constexpr FixedSampler kScatterTex{2, "scatterTex"};
constexpr FixedSampler kMotionField{3, "motionField"};
constexpr FixedSampler kPreTex{4, "preTex"};
constexpr FixedSampler kPhysField{5, "physField"};
constexpr FixedSampler kRevealField{6, "revealField"};
constexpr FixedSampler kStateTex{8, "stateTex"};
constexpr FixedSampler kEchoTex[kMaxEchoFrames] = {
    {9, "echoTex0"}, {10, "echoTex1"}, {11, "echoTex2"}, {12, "echoTex3"}};
constexpr FixedSampler kInertiaField{15, "inertiaField"};
constexpr FixedSampler kFieldSlopes{7, "fieldSlopes"};
constexpr FixedSampler kFieldSlopesMask{13, "fieldSlopesMask"};
constexpr FixedSampler kFieldBlurPairs{14, "fieldBlurPairs"};

}  // namespace fx
