// The motion passes. Each draws into the older member of its pair from the newest, then
// flips the pair and counts one warm-up pass; restarting the warm-up is the caller's.
// A run without a compiled program or valid targets draws nothing and flips nothing.
#pragma once

#include "analysis/analysis_program.h"
#include "ffgl/ping_pong.h"
#include "ffgl/quad.h"

namespace fx::analysis {

struct MotionFieldUniforms {
    Vec2 maxUV{1.0f, 1.0f};
    Vec2 fieldTexel;
    float sens = 0.5f;   // "Motion_Sens"
    float decay = 0.9f;  // motionDecay("Motion_Decay", dt); 0.9 at 60 fps without the parameter
};

// Motion field on the field grid: raw luma change against the last frame, and a fading,
// spreading history.
class MotionFieldPass {
public:
    bool compile();
    void release() { program_.release(); }
    bool valid() const { return program_.valid(); }

    // Reads the frame picture (unit 0) and motion.newest() (unit 1), writes
    // motion.older(), flips and counts.
    void run(ffglex::PingPong& motion, GLuint framePicture, const MotionFieldUniforms& uniforms,
             const ffglex::Quad& quad);

private:
    AnalysisProgram program_;
};

// Motion history (reveal) at the stabilised input's size, comparing the two members of
// the stabilised input pair.
class MotionHistoryPass {
public:
    bool compile();
    void release() { program_.release(); }
    bool valid() const { return program_.valid(); }

    // Reads stab.newest() (this frame, unit 0), stab.older() (the last frame, unit 1) and
    // reveal.newest() (unit 2), writes reveal.older(), flips and counts the reveal pair.
    // History counts as trusted only when both pairs' warm-ups are over; run it after the
    // input stabilisation of the frame. thr: revealThreshold; decay: motionDecay.
    void run(ffglex::PingPong& reveal, const ffglex::PingPong& stab, float thr, float decay,
             const ffglex::Quad& quad);

private:
    AnalysisProgram program_;
};

}  // namespace fx::analysis
