#include "framework/debris_stage.h"

#include "debris/materials.h"
#include "debris/step_values.h"

#include <cstddef>

namespace fx {

const debris::DebrisMaterial& DebrisStage::materialOf(const FrameContext& context) {
    return debris::kDebrisMaterials[static_cast<std::size_t>(
        debris::materialRowFor(context.params.material.orElse(0.0f), context.config.autoMaterial))];
}

bool DebrisStage::ready(const FrameContext& context, Size scaled, FrameTargets& targets) {
    if (scaled.width <= 0 || scaled.height <= 0) return false;
    return system_.ensurePrograms(materialOf(context).mShape, context.labels) &&
           acquireSharedTarget(targets.fxTex, scaled.width, scaled.height, GL_RGBA8, {targets.labels, "fxTex"}) &&
           system_.ensureTargets(scaled.width, scaled.height, context.labels);
}

void DebrisStage::run(const FrameContext& context, float dt) {
    const FrameParams& params = context.params;
    const FrameValues& frame = context.frame;
    const FrameTargets& targets = context.targets;
    const ffglex::RenderTarget* picture = targets.fxTex.target();
    if (!picture) return;

    debris::DebrisFrame step;
    step.aspect = debris::debrisAspect(system_.debrisWidth(), system_.debrisHeight());
    step.inertia = params.inertia.orElse(1.0f);
    particleTime_.advance(dt);
    step.dt = dt;
    step.ptime = particleTime_.ptime();
    step.seed = debris::debrisSeed(particleTime_.frames());
    step.amount = params.debris.orElse(0.0f);
    step.collide = params.collide.orElse(1.0f);
    step.ground = params.ground.orElse(1.0f);
    step.material = materialOf(context);
    step.labels = context.labels;

    step.fxTex = picture->texture();
    step.physField = targets.physField.newest().texture();
    step.maskField = targets.maskField.newest().texture();
    step.useMotion = context.config.motion;
    step.motionField = step.useMotion ? targets.motionField.newest().texture() : step.maskField;
    step.viewportX = frame.entry.x;
    step.viewportY = frame.entry.y;
    step.viewportWidth = frame.entry.width;
    step.viewportHeight = frame.entry.height;

    system_.run(step, context.quad);
}

}  // namespace fx
