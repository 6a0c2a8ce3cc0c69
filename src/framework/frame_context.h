// What every stage of a frame works with: the effect's configuration, this frame's
// parameter and frame values, the instance's targets, the full-screen quad and whether the
// context takes debug groups.
#pragma once

#include "ffgl/debug_labels.h"
#include "ffgl/quad.h"
#include "framework/frame_params.h"
#include "framework/frame_targets.h"
#include "framework/frame_values.h"
#include "framework/fx_config.h"

namespace fx {

struct FrameContext {
    const FXConfig& config;
    const FrameParams& params;
    FrameValues& frame;  // the "stab" group may replace the frame picture
    FrameTargets& targets;
    const ffglex::Quad& quad;
    ffglex::DebugLabels labels{};  // the passes' debug groups
};

}  // namespace fx
