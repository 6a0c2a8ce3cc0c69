#include "framework/effect_stage.h"

#include "debris/materials.h"
#include "ffgl/pass.h"
#include "ffgl/scoped_bindings.h"
#include "framework/effect_uniforms.h"

#include <embedded_shaders.h>

#include <algorithm>
#include <optional>

namespace fx {
namespace {

void addPre(const FrameContext& context, ffglex::Program& program, ffglex::TextureUnitList& units) {
    const FrameTargets& targets = context.targets;
    if (!context.config.pre || !targets.preTex.held()) return;
    SamplerBinder(program, units).bind(kPreTex, targets.preTex.target()->texture());
    PreTableUniforms{texelOf(targets.preSize)}.send(program);
}

// The main program reads the scatter pass's picture; `scatterOn` 0 keeps it out where
// the pass did not run this frame.
void addScatter(const FrameContext& context, bool drawn, ffglex::Program& program, ffglex::TextureUnitList& units) {
    if (!context.config.scatter) return;
    if (drawn) {
        SamplerBinder(program, units).bind(kScatterTex, context.targets.scatterTex.texture());
        sendScatterMargin(program, context.config.scatterMargin);
    }
    sendScatterOn(program, drawn);
}

// Draws the full-screen quad into the target once per scissor box: the table cells of
// each draw read from the table, or the whole target without draws.
void drawTableCells(const ffglex::RenderTarget& target, const ffglex::Program& program, const ffglex::Quad& quad,
                    const ffglex::TextureUnitList& textures, const std::vector<ScatterDraw>& draws) {
    if (draws.empty()) {
        ffglex::drawPass(target, program, quad, textures);
        return;
    }
    ffglex::ScopedFBOBinding boundTarget(target.framebuffer());
    ffglex::ScopedViewport viewport(0, 0, target.width(), target.height());
    ffglex::ScopedShaderBinding boundProgram(program.id());
    ffglex::ScopedTextureUnits boundTextures(textures);
    ffglex::ScopedScissorTest scissor;
    for (const ScatterDraw& draw : draws) {
        if (draw.computed || draw.count() <= 0) continue;
        glScissor(draw.tileX + draw.firstColumn, draw.tileY + draw.firstRow, draw.columns, draw.rows);
        quad.draw();
    }
}

Size entrySize(const FrameValues& frame) { return {frame.entry.width, frame.entry.height}; }

}  // namespace

bool EffectStage::compileForInit(const FXConfig& config, const ffglex::DebugLabels& labels) {
    if (config.echoFrames <= 0) return true;
    const bool compiled = echoCapture_.compile(glsl::fullscreen_vertex, glsl::echo_capture);
    echoCapture_.label(labels, "echo capture");
    return compiled;
}

void EffectStage::release() {
    echoCapture_.release();
    outputCopy_.release();
    outputCopyFailed_ = false;
    scatter_.release();
    wholeTexels_.reset();
}

bool EffectStage::outputCopyReady(const ffglex::DebugLabels& labels) {
    if (!outputCopy_.valid() && !outputCopyFailed_) {
        outputCopyFailed_ = !outputCopy_.compile(glsl::fullscreen_vertex, glsl::output_copy);
        outputCopy_.label(labels, "output copy");
    }
    return outputCopy_.valid();
}

void EffectStage::addSharedFields(const FrameContext& context, ffglex::Program& program,
                                  ffglex::TextureUnitList& units) {
    const FrameValues& frame = context.frame;
    const FrameTargets& targets = context.targets;
    SamplerBinder samplers(program, units);
    samplers.bind(kInputTexture, frame.framePicture);
    samplers.bind(kMaskField, targets.maskField.newest().texture());
    if (context.config.motion) samplers.bind(kMotionField, targets.motionField.newest().texture());
    samplers.bind(kPhysField, targets.physField.newest().texture());
    FieldUniforms{frame.maxUV, frame.fieldTexel, frame.beatClock}.send(program);
}

void EffectStage::runHist(const FrameContext& context) {
    const FXConfig& config = context.config;
    const FrameValues& frame = context.frame;
    EchoRing& echo = context.targets.echo;
    if (config.echoFrames <= 0) return;
    bool recreated = false;
    const bool ready = echo.ensure(budgetedSizeFor(frame.entry.width, frame.entry.height, config.echoScale),
                                   config.echoFrames, &recreated, context.targets.labels);
    if (!ready || !echoCapture_.valid()) return;

    const FrameParams& params = context.params;
    const double delay = params.delay.present ? std::max(0.02, static_cast<double>(params.delay.value))
                                              : static_cast<double>(config.echoDelay);
    echoCapture_.setInt(kInputTexture.name, kInputTexture.value());
    sendMaxUV(echoCapture_, frame.maxUV);
    echo.capture(frame.hostTime, delay, recreated, [&](const ffglex::RenderTarget& slot) {
        const ffglex::ScopedDebugGroup group(context.labels, "hist/echo capture");
        ffglex::drawPass(slot, echoCapture_, context.quad, {{kInputTexture.unit, frame.framePicture}});
    });
}

void EffectStage::runPre(const FrameContext& context, const EffectPrograms& programs,
                         const std::vector<ScatterDraw>& draws) {
    const FXConfig& config = context.config;
    const FrameValues& frame = context.frame;
    FrameTargets& targets = context.targets;
    if (!config.pre || !programs.pre || !programs.pre->valid()) return;
    PreSizeInputs size;
    size.scaled = frame.scaled;
    size.viewportHeight = frame.entry.height;
    size.renderScale = frame.scale;
    size.preScale = config.preScale;
    size.pixelBudget = config.prePixelBudget;
    size.fixedTable = {config.preWidth, config.preHeight};
    const bool fixedTable = config.preWidth > 0 && config.preHeight > 0;
    if (!targets.ensurePre(preSizeFor(size), fixedTable ? GL_RGBA32F : GL_RGBA16F)) return;

    ffglex::Program& pre = *programs.pre;
    programs.sendDefaults(pre);
    sendResolution(pre, frame.scaled);
    ffglex::TextureUnitList units;
    addSharedFields(context, pre, units);
    PreTableUniforms{texelOf(targets.preSize)}.send(pre);
    const ffglex::ScopedDebugGroup group(context.labels, "pre/pre pass");
    drawTableCells(*targets.preTex.target(), pre, context.quad, units, draws);
}

void EffectStage::runScatter(const FrameContext& context, const EffectPrograms& programs,
                             const std::vector<ScatterDraw>& draws) {
    const FXConfig& config = context.config;
    const FrameValues& frame = context.frame;
    FrameTargets& targets = context.targets;
    scatterDrawn_ = false;
    const Size withMargin{frame.scaled.width + 2 * config.scatterMargin, frame.scaled.height + 2 * config.scatterMargin};
    if (!config.scatter || !programs.scatter || !targets.preTex.held() || !targets.ensureScatter(withMargin)) return;
    auto prepare = [&](ffglex::Program& program, ffglex::TextureUnitList& units) {
        programs.sendDefaults(program);
        sendResolution(program, frame.scaled);
        addSharedFields(context, program, units);
        addPre(context, program, units);
    };
    const ffglex::ScopedDebugGroup group(context.labels, "main/scatter");
    scatter_.run(*programs.scatter, draws, targets.scatterTex, config.scatterMargin, prepare, context.labels);
    scatterDrawn_ = true;
}

void EffectStage::runState(const FrameContext& context, const EffectPrograms& programs, StateInterval& interval) {
    const FXConfig& config = context.config;
    const FrameValues& frame = context.frame;
    FrameTargets& targets = context.targets;
    if (!config.state) return;
    bool recreated = false;
    const bool ready =
        targets.ensureState(budgetedSizeFor(frame.entry.width, frame.entry.height, config.stateScale), &recreated);
    const bool reset = interval.update(frame.hostTime, recreated);
    stateDt_ = interval.stateDt();
    if (reset && ready) clearTargets({&targets.stateTex[0], &targets.stateTex[1]});
    if (!ready || !programs.state || !programs.state->valid()) return;

    ffglex::Program& state = *programs.state;
    for (int i = 0; i < config.stateIterations; ++i) {
        StateUniforms::sendIteration(state, i);
        programs.sendDefaults(state);
        sendResolution(state, entrySize(frame));
        ffglex::TextureUnitList units;
        addSharedFields(context, state, units);
        SamplerBinder(state, units).bind(kStateTex, targets.stateTex.newest().texture());
        StateUniforms{texelOf(targets.stateSize), stateDt_}.send(state);
        addPre(context, state, units);
        const ffglex::ScopedDebugGroup group(context.labels, "state/state pass");
        ffglex::drawPass(targets.stateTex.older(), state, context.quad, units);
        targets.stateTex.flip();
    }
}

EffectStage::MainOutput EffectStage::chooseOutput(const FrameContext& context, const MainPassHooks& hooks) {
    const FrameParams& params = context.params;
    const FrameValues& frame = context.frame;
    FrameTargets& targets = context.targets;
    const bool debrisWanted = debris::debrisWanted(params.material.orElse(0.0f), params.debris.orElse(0.0f));
    if (debrisWanted && hooks.debrisReady && hooks.debrisReady(frame.scaled) && targets.fxTex.held())
        return {OutputPath::Debris, targets.fxTex.target()};
    if (frame.scale < 0.999f) {
        if (outputCopyReady(context.labels) && acquireSharedTarget(targets.scaledTex, frame.scaled.width,
                                                                   frame.scaled.height, GL_RGBA8,
                                                                   {targets.labels, "scaledTex"})) {
            targets.scaledSize = frame.scaled;
            return {OutputPath::ReducedScale, targets.scaledTex.target()};
        }
        targets.scaledSize = Size{};
    }
    return {};
}

void EffectStage::bindMainInputs(const FrameContext& context, const MainOutput& output, ffglex::Program& main,
                                 ffglex::TextureUnitList& units) const {
    const FXConfig& config = context.config;
    const FrameValues& frame = context.frame;
    const FrameTargets& targets = context.targets;
    SamplerBinder samplers(main, units);
    if (output.offscreen) sendResolution(main, frame.scaled);
    addSharedFields(context, main, units);
    if (config.genericInertia) {
        const bool inertiaPre = frame.inertiaFieldUsed && targets.inertiaField.valid();
        if (inertiaPre) samplers.bind(kInertiaField, targets.inertiaField.texture());
        sendInertiaPre(main, inertiaPre);
    }
    if (frame.fieldSlopesUsed) {
        samplers.bind(kFieldSlopes, targets.fieldSlopes.texture());
        samplers.bind(kFieldSlopesMask, targets.fieldSlopesMask.texture());
        samplers.bind(kFieldBlurPairs, targets.fieldBlurPairs.texture());
        sendFieldSlopesMap(main, targets.fieldSize);
    }
    if (config.motionReveal && targets.revealField.valid())
        samplers.bind(kRevealField, targets.revealField.newest().texture());
    const EchoRing& echo = targets.echo;
    if (echo.count() > 0 && echo.ready()) {
        EchoUniforms echoes;
        echoes.count = echo.count();
        for (int i = 0; i < kMaxEchoFrames; ++i) {
            const int slot = echo.slotOfNewest(i);
            samplers.bind(kEchoTex[i], echo.slot(slot).texture());
            echoes.ages[i] = static_cast<float>(echo.ageOf(slot, frame.hostTime));
        }
        echoes.send(main);
    }
    if (config.state && targets.stateTex.valid()) {
        samplers.bind(kStateTex, targets.stateTex.newest().texture());
        StateUniforms{texelOf(targets.stateSize), stateDt_}.send(main);
    }
    addPre(context, main, units);
    addScatter(context, scatterDrawn_, main, units);
}

void EffectStage::drawMain(const FrameContext& context, const MainOutput& output, const ffglex::Program& main,
                           const ffglex::TextureUnitList& units, const MainPassHooks& hooks) {
    const bool brand = context.config.brand;
    if (brand && hooks.brandUniforms) hooks.brandUniforms(main.id());
    const ffglex::ScopedDebugGroup group(context.labels, "main/main pass");
    std::optional<ffglex::ScopedFBOBinding> boundTarget;
    std::optional<ffglex::ScopedViewport> viewport;
    if (output.offscreen) {
        boundTarget.emplace(output.offscreen->framebuffer());
        viewport.emplace(0, 0, context.frame.scaled.width, context.frame.scaled.height);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ffglex::ScopedShaderBinding boundProgram(main.id());
    ffglex::ScopedTextureUnits boundTextures(units);
    if (hooks.beforeMainPass) hooks.beforeMainPass();
    context.quad.draw();
    if (hooks.afterMainPass) hooks.afterMainPass();
    if (brand && hooks.brandOverlay) hooks.brandOverlay();
}

OutputPath EffectStage::runMain(const FrameContext& context, const EffectPrograms& programs,
                                const MainPassHooks& hooks) {
    const MainOutput output = chooseOutput(context, hooks);
    ffglex::Program& main = *programs.main;
    ffglex::TextureUnitList units;
    bindMainInputs(context, output, main, units);
    if (!wholeTexels_.valid()) wholeTexels_ = ffglex::nearestTexelSampler();
    const ffglex::ScopedSamplerBinding scatterTexels(kScatterTex.unit, wholeTexels_.id());
    drawMain(context, output, main, units, hooks);
    return output.path;
}

void EffectStage::runBlit(const FrameContext& context, OutputPath path) {
    const FrameTargets& targets = context.targets;
    if (path != OutputPath::ReducedScale || !targets.scaledTex.held()) return;
    outputCopy_.setInt("src", 0);
    const ffglex::ScopedDebugGroup group(context.labels, "blit/output copy");
    ffglex::ScopedShaderBinding boundProgram(outputCopy_.id());
    ffglex::ScopedTextureUnits boundTextures({{0, targets.scaledTex.target()->texture()}});
    context.quad.draw();
}

}  // namespace fx
