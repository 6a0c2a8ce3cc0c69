// The motion passes. Each draws into the older member of its pair from the newest, then
// flips the pair and counts one warm-up pass; restarting the warm-up is the caller's.
// A run without a compiled program or valid targets draws nothing and flips nothing.
#pragma once

#include "analysis/analysis_program.h"
#include "analysis/mask_field_passes.h"
#include "ffgl/multi_target_pass.h"
#include "ffgl/ping_pong.h"
#include "ffgl/quad.h"

#include <string>

namespace fx::analysis {

// The motion field's own uniforms; the picture and grid come with the mask's.
struct MotionFieldUniforms {
    float sens = 0.5f;   // "Motion_Sens"
    float decay = 0.9f;  // motionDecay("Motion_Decay", dt); 0.9 at 60 fps without the parameter
};

// The mask text with the motion field drawn along (output 1).
std::string maskMotionText();

// Motion field on the field grid: raw luma change against the last frame, and a fading,
// spreading history. Drawn together with the mask field, from the same reads of the frame
// picture.
class MotionFieldPass {
public:
    bool compile(const ffglex::DebugLabels& labels = {});
    void release() {
        program_.release();
        output_.release();
        nearest_.reset();
    }
    bool valid() const { return program_.valid() && nearest_.valid(); }

    // Reads the frame picture (unit 0) and motion.newest() (unit 1); writes the mask
    // field into `raw` as MaskPass does and the motion field into motion.older(), flips and
    // counts. False, drawing nothing, when it cannot run (the mask pass is then the
    // caller's).
    bool run(const ffglex::RenderTarget& raw, ffglex::PingPong& motion, GLuint framePicture,
             const MaskUniforms& maskUniforms, const MotionFieldUniforms& uniforms, const ffglex::Quad& quad);

private:
    AnalysisProgram program_;
    ffglex::Sampler nearest_;  // last frame's field is read at texel centres
    ffglex::MultiTargetPass output_;
};

// Motion history (reveal) at the stabilised input's size, comparing the two members of
// the stabilised input pair.
class MotionHistoryPass {
public:
    bool compile(const ffglex::DebugLabels& labels = {});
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
