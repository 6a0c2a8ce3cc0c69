// The framework's side of debris: readying it before the main pass (programs, the shared
// effect-picture target at the scaled size, the state targets) and the "debris" group
// after it, with the particle clock that runs only on frames with debris.
#pragma once

#include "debris/debris_system.h"
#include "framework/clocks.h"
#include "framework/frame_context.h"

namespace fx {

class DebrisStage {
public:
    // Readies debris at the scaled size: the programs for this frame's material, `fxTex`,
    // then the state targets, in that order. False keeps debris off this frame.
    bool ready(const FrameContext& context, Size scaled, FrameTargets& targets);

    // The "debris" group, on the debris path only: advances the particle clock, then
    // simulates, draws the atlas and composites into the bound (host) framebuffer at the
    // entry viewport. `dt` is this frame's interval.
    void run(const FrameContext& context, float dt);

    // Frees the programs and state targets (the `fxTex` hold goes with the targets).
    void release() { system_.release(); }

    const debris::DebrisSystem& system() const { return system_; }
    const ParticleTime& particleTime() const { return particleTime_; }

private:
    // The material row "Material" picks this frame ("Auto": the effect's own).
    static const debris::DebrisMaterial& materialOf(const FrameContext& context);

    debris::DebrisSystem system_;
    ParticleTime particleTime_;
};

}  // namespace fx
