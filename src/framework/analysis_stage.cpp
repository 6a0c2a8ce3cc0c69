#include "framework/analysis_stage.h"

#include "analysis/analysis_values.h"

#include <algorithm>
#include <optional>

namespace fx {
namespace {

constexpr float kDefaultEdgeSmooth = 0.8f;

std::optional<float> optional(const ParamValue& value) {
    return value.present ? std::optional<float>(value.value) : std::nullopt;
}

bool revealOn(const FXConfig& config, const FrameParams& params) {
    return config.motionReveal && params.motionMode.orElse(0.0f) > 0.5f && params.motion.orElse(1.0f) > 0.001f;
}

}  // namespace

void AnalysisStage::release() {
    mask.release();
    blur.release();
    motion.release();
    physics.release();
    inputStabilisation.release();
    inertiaLowpass.release();
    motionHistory.release();
    fieldSlopes.release();
    stabilisationActive_ = false;
    revealActive_ = false;
    motionHistoryFailed_ = false;
}

bool AnalysisStage::revealReady(FrameTargets& targets) {
    if (!motionHistory.valid() && !motionHistoryFailed_) motionHistoryFailed_ = !motionHistory.compile(targets.labels);
    return motionHistory.valid() && targets.ensureReveal();
}

void AnalysisStage::runStab(const FrameContext& context, float dt) {
    const FXConfig& config = context.config;
    const FrameParams& params = context.params;
    FrameValues& frame = context.frame;
    FrameTargets& targets = context.targets;
    const float e = params.edgeSmooth.orElse(kDefaultEdgeSmooth);
    const bool reveal = revealOn(config, params);
    const bool personScope = !params.scope.present || params.scope.value >= 0.5f;
    if (!analysis::stabilisationRuns(personScope, e, reveal)) {
        stabilisationActive_ = false;
        revealActive_ = false;
        return;
    }
    if (!stabilisationActive_) {
        targets.stabTex.restartWarmUp();
        targets.revealField.restartWarmUp();
    }
    if (reveal && !revealActive_) targets.revealField.restartWarmUp();
    stabilisationActive_ = true;
    revealActive_ = reveal;

    const Size size = stabSizeFor(frame.inputHardwareWidth, frame.inputHardwareHeight, frame.scale, frame.scaled);
    if (!targets.ensureStab(size) || !inputStabilisation.valid()) return;
    const bool revealPass = reveal && revealReady(targets);

    const bool inputSize = size == Size{frame.inputHardwareWidth, frame.inputHardwareHeight};
    {
        const ffglex::ScopedDebugGroup group(context.labels, "stab/input stabilisation");
        frame.framePicture = inputStabilisation.run(targets.stabTex, frame.hostInput, inputSize,
                                                    analysis::stabilisationAmin(e, dt), context.quad);
    }
    if (revealPass) {
        const ffglex::ScopedDebugGroup group(context.labels, "stab/motion history");
        motionHistory.run(targets.revealField, targets.stabTex,
                          analysis::revealThreshold(params.motionSens.orElse(0.6f)),
                          analysis::motionDecay(params.motionDecay.orElse(0.92f), dt), context.quad);
    }
}

void AnalysisStage::runFields(const FrameContext& context, FrameInterval& interval) {
    const FXConfig& config = context.config;
    const FrameParams& params = context.params;
    const FrameValues& frame = context.frame;
    FrameTargets& targets = context.targets;
    const ffglex::Quad& quad = context.quad;
    const analysis::Vec2 fieldTexel = frame.fieldTexel;
    const float dtBefore = interval.dt();

    analysis::MaskUniforms maskUniforms;
    maskUniforms.maxUV = frame.maxUV;
    maskUniforms.fieldTexel = fieldTexel;
    maskUniforms.maskMode = analysis::maskModeFor(optional(params.maskSource), optional(params.scope));
    maskUniforms.lumaKey = params.lumaKey.orElse(0.12f);
    analysis::MotionFieldUniforms motionUniforms;
    motionUniforms.sens = params.motionSens.orElse(0.5f);
    motionUniforms.decay = analysis::motionDecay(params.motionDecay.orElse(0.9f), dtBefore);
    bool withMotion = false;
    if (config.motion) {
        const ffglex::ScopedDebugGroup group(context.labels, "fields/mask and motion field");
        withMotion = motion.run(targets.maskFieldRaw, targets.motionField, frame.framePicture, maskUniforms,
                                motionUniforms, quad);
    }
    if (!withMotion) {
        const ffglex::ScopedDebugGroup group(context.labels, "fields/mask field");
        mask.run(targets.maskFieldRaw, frame.framePicture, maskUniforms, quad);
    }
    {
        const ffglex::ScopedDebugGroup group(context.labels, "fields/mask blur and smoothing");
        blur.run(targets.maskFieldRaw, targets.maskField,
                 analysis::maskFieldAmin(params.edgeSmooth.orElse(kDefaultEdgeSmooth), dtBefore), quad);
    }
    if (frame.fieldSlopesUsed) {
        const ffglex::ScopedDebugGroup group(context.labels, "fields/field slopes");
        fieldSlopes.run(targets.fieldSlopes, targets.fieldSlopesMask, targets.fieldBlurPairs,
                        targets.maskField.newest().texture(), quad);
    }

    interval.update(frame.hostTime);

    const float inertia = params.inertia.orElse(1.0f);
    analysis::PhysicsUniforms physicsUniforms;
    physicsUniforms.fieldTexel = fieldTexel;
    physicsUniforms.dt = interval.dt();
    physicsUniforms.inertia = inertia;
    {
        const ffglex::ScopedDebugGroup group(context.labels, "fields/body physics");
        physics.run(targets.physVTex, targets.physField, targets.maskField.newest().texture(), physicsUniforms, quad);
    }

    const bool lowpass =
        analysis::inertiaLowpassRuns(config.genericInertia, frame.scaled.width, frame.scaled.height, inertia);
    if (lowpass && targets.inertiaField.valid() && inertiaLowpass.valid()) {
        const float aspYX = static_cast<float>(frame.entry.height) / static_cast<float>(std::max(frame.entry.width, 1));
        const ffglex::ScopedDebugGroup group(context.labels, "fields/inertia low-pass");
        inertiaLowpass.run(targets.inertiaField, targets.physField.newest().texture(), aspYX, quad);
    }
}

}  // namespace fx
