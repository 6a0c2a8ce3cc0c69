// The analysis stage of a frame: the "stab" group (input stabilisation and the motion
// reveal) and the "fields" group (mask field, its smoothing, motion, body physics, and the
// field's slopes while a 3D look is on).
#pragma once

#include "analysis/field_slopes_pass.h"
#include "analysis/mask_field_passes.h"
#include "analysis/motion_passes.h"
#include "analysis/physics_passes.h"
#include "analysis/stabilisation_passes.h"
#include "framework/clocks.h"
#include "framework/frame_context.h"

namespace fx {

class AnalysisStage {
public:
    // The passes, compiled by FXBase::Init in its fixed order (the motion history on
    // first need).
    analysis::MaskPass mask;
    analysis::BlurSmoothingPass blur;  // the mask field's blurs and smoothing over time
    analysis::MotionFieldPass motion;
    analysis::BodyPhysicsPass physics;
    analysis::InputStabilisationPass inputStabilisation;
    analysis::InertiaLowpassPass inertiaLowpass;
    analysis::MotionHistoryPass motionHistory;
    analysis::FieldSlopesPass fieldSlopes;

    // Frees the programs and forgets the frame state (on Clean).
    void release();

    // "stab": may replace the frame picture with the newest stabilised input. `dt` is the
    // frame interval from before this frame's update.
    void runStab(const FrameContext& context, float dt);
    // "fields": updates the frame interval after the motion pass.
    void runFields(const FrameContext& context, FrameInterval& interval);

    bool stabilisationActive() const { return stabilisationActive_; }
    bool revealActive() const { return revealActive_; }

private:
    bool revealReady(FrameTargets& targets);

    bool stabilisationActive_ = false;
    bool revealActive_ = false;
    bool motionHistoryFailed_ = false;
};

}  // namespace fx
