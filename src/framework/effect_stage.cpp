#include "framework/effect_stage.h"

#include "debris/materials.h"
#include "ffgl/pass.h"
#include "ffgl/scoped_bindings.h"
#include "framework/texture_units.h"

#include <embedded_shaders.h>

#include <algorithm>

namespace fx {
namespace {

void addPre(const FXConfig& config, const FrameTargets& targets, ffglex::Program& program,
            ffglex::TextureUnitList& units) {
    if (!config.pre || !targets.preTex.valid()) return;
    units.add(kPreTex.unit, targets.preTex.texture());
    program.setInt(kPreTex.name, kPreTex.value());
    program.setVec2("preTexel", 1.0f / static_cast<float>(targets.preSize.width),
                    1.0f / static_cast<float>(targets.preSize.height));
}

// The main program reads the scatter pass's picture; `scatterOn` 0 keeps it out where
// the pass did not run this frame.
void addScatter(const FXConfig& config, const FrameTargets& targets, bool drawn, ffglex::Program& program,
                ffglex::TextureUnitList& units) {
    if (!config.scatter) return;
    if (drawn) {
        units.add(kScatterTex.unit, targets.scatterTex.texture());
        program.setInt(kScatterTex.name, kScatterTex.value());
        program.setFloat("fxScatterMargin", static_cast<float>(config.scatterMargin));
    }
    program.setFloat("scatterOn", drawn ? 1.0f : 0.0f);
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
    glViewport(0, 0, target.width(), target.height());
    ffglex::ScopedShaderBinding boundProgram(program.id());
    ffglex::ScopedTextureUnits boundTextures(textures);
    ffglex::ScopedScissorTest scissor;
    for (const ScatterDraw& draw : draws) {
        if (draw.computed || draw.count() <= 0) continue;
        glScissor(draw.tileX + draw.firstColumn, draw.tileY + draw.firstRow, draw.columns, draw.rows);
        quad.draw();
    }
}

}  // namespace

bool EffectStage::compileForInit(const FXConfig& config) {
    if (config.echoFrames <= 0) return true;
    return echoCapture_.compile(glsl::fullscreen_vertex, glsl::echo_capture);
}

void EffectStage::release() {
    echoCapture_.release();
    outputCopy_.release();
    outputCopyFailed_ = false;
    scatter_.release();
}

bool EffectStage::outputCopyReady() {
    if (!outputCopy_.valid() && !outputCopyFailed_)
        outputCopyFailed_ = !outputCopy_.compile(glsl::fullscreen_vertex, glsl::output_copy);
    return outputCopy_.valid();
}

void EffectStage::addSharedFields(const FXConfig& config, const FrameValues& frame, const FrameTargets& targets,
                                  ffglex::Program& program, ffglex::TextureUnitList& units) {
    units.add(kInputTexture.unit, frame.framePicture);
    program.setInt(kInputTexture.name, kInputTexture.value());
    program.setVec2("maxUV", frame.maxUVX, frame.maxUVY);
    units.add(kMaskField.unit, targets.maskField.newest().texture());
    program.setInt(kMaskField.name, kMaskField.value());
    program.setVec2("fieldTexel", frame.fieldTexelX, frame.fieldTexelY);
    program.setFloat("beatClock", frame.beatClock);
    if (config.motion) {
        units.add(kMotionField.unit, targets.motionField.newest().texture());
        program.setInt(kMotionField.name, kMotionField.value());
    }
    units.add(kPhysField.unit, targets.physField.newest().texture());
    program.setInt(kPhysField.name, kPhysField.value());
}

void EffectStage::runHist(const FXConfig& config, const FrameParams& params, const FrameValues& frame,
                          FrameTargets& targets, const ffglex::Quad& quad) {
    const int count = std::min(config.echoFrames, kMaxEchoFrames);
    if (count <= 0) return;
    bool recreated = false;
    const bool ready =
        targets.ensureEcho(budgetedSizeFor(frame.entry.width, frame.entry.height, config.echoScale), count, &recreated);

    const double now = frame.hostTime;
    const double gap = now - targets.lastCapture;
    const bool reset = targets.lastCapture < 0.0 || !(gap >= 0.0) || gap > 1.5 || recreated;
    const double delay = params.delay.present ? std::max(0.02, static_cast<double>(params.delay.value))
                                              : static_cast<double>(config.echoDelay);
    if (!ready || !echoCapture_.valid() || !(reset || gap >= delay)) return;

    echoCapture_.setInt(kInputTexture.name, kInputTexture.value());
    echoCapture_.setVec2("maxUV", frame.maxUVX, frame.maxUVY);
    auto capture = [&](int slot) {
        ffglex::drawPass(targets.echoTex[slot], echoCapture_, quad, {{kInputTexture.unit, frame.framePicture}});
        targets.echoTimes[slot] = now;
    };
    if (reset) {
        for (int slot = 0; slot < count; ++slot) capture(slot);
        targets.echoNext = 0;
    } else {
        capture(targets.echoNext);
        targets.echoNext = (targets.echoNext + 1) % count;
    }
    targets.lastCapture = now;
    frame.entry.apply();
}

void EffectStage::runPre(const FXConfig& config, const FrameValues& frame, FrameTargets& targets,
                         const EffectPrograms& programs, const std::vector<ScatterDraw>& draws,
                         const ffglex::Quad& quad) {
    if (!config.pre || !programs.pre || !programs.pre->valid()) return;
    PreSizeInputs size;
    size.scaled = frame.scaled;
    size.viewportHeight = frame.entry.height;
    size.renderScale = frame.scale;
    size.preScale = config.preScale;
    size.pixelBudget = config.prePixelBudget;
    size.fixedTable = {config.preWidth, config.preHeight};
    const bool fixedTable = config.preWidth > 0 && config.preHeight > 0;
    if (targets.ensurePre(preSizeFor(size), fixedTable ? GL_RGBA32F : GL_RGBA16F)) {
        ffglex::Program& pre = *programs.pre;
        programs.sendDefaults(pre);
        pre.setVec2("resolution", static_cast<float>(frame.scaled.width), static_cast<float>(frame.scaled.height));
        ffglex::TextureUnitList units;
        addSharedFields(config, frame, targets, pre, units);
        pre.setVec2("preTexel", 1.0f / static_cast<float>(targets.preSize.width),
                    1.0f / static_cast<float>(targets.preSize.height));
        drawTableCells(targets.preTex, pre, quad, units, draws);
    }
    frame.entry.apply();
}

void EffectStage::runScatter(const FXConfig& config, const FrameValues& frame, FrameTargets& targets,
                             const EffectPrograms& programs, const std::vector<ScatterDraw>& draws) {
    scatterDrawn_ = false;
    const Size withMargin{frame.scaled.width + 2 * config.scatterMargin, frame.scaled.height + 2 * config.scatterMargin};
    if (!config.scatter || !programs.scatter || !targets.preTex.valid() || !targets.ensureScatter(withMargin)) return;
    auto prepare = [&](ffglex::Program& program, ffglex::TextureUnitList& units) {
        programs.sendDefaults(program);
        program.setVec2("resolution", static_cast<float>(frame.scaled.width), static_cast<float>(frame.scaled.height));
        addSharedFields(config, frame, targets, program, units);
        addPre(config, targets, program, units);
    };
    scatter_.run(*programs.scatter, draws, targets.scatterTex, config.scatterMargin, prepare);
    scatterDrawn_ = true;
    frame.entry.apply();
}

void EffectStage::runState(const FXConfig& config, const FrameValues& frame, FrameTargets& targets,
                           const EffectPrograms& programs, StateInterval& interval, const ffglex::Quad& quad) {
    if (!config.state) return;
    bool recreated = false;
    const bool ready =
        targets.ensureState(budgetedSizeFor(frame.entry.width, frame.entry.height, config.stateScale), &recreated);
    const bool reset = interval.update(frame.hostTime, recreated);
    stateDt_ = interval.stateDt();
    if (reset && ready) clearTargets({&targets.stateTex[0], &targets.stateTex[1]});

    if (ready && programs.state && programs.state->valid()) {
        ffglex::Program& state = *programs.state;
        for (int i = 0; i < config.stateIterations; ++i) {
            state.setInt("stateIter", i);
            programs.sendDefaults(state);
            state.setVec2("resolution", static_cast<float>(frame.entry.width), static_cast<float>(frame.entry.height));
            ffglex::TextureUnitList units;
            addSharedFields(config, frame, targets, state, units);
            units.add(kStateTex.unit, targets.stateTex.newest().texture());
            state.setInt(kStateTex.name, kStateTex.value());
            state.setVec2("stateTexel", 1.0f / static_cast<float>(targets.stateSize.width),
                          1.0f / static_cast<float>(targets.stateSize.height));
            state.setFloat("stateDt", stateDt_);
            addPre(config, targets, state, units);
            ffglex::drawPass(targets.stateTex.older(), state, quad, units);
            targets.stateTex.flip();
        }
    }
    frame.entry.apply();
}

OutputPath EffectStage::runMain(const FXConfig& config, const FrameParams& params, const FrameValues& frame,
                                FrameTargets& targets, const EffectPrograms& programs, const MainPassHooks& hooks,
                                const ffglex::Quad& quad) {
    const bool debrisWanted = debris::debrisWanted(params.material.orElse(0.0f), params.debris.orElse(0.0f));
    OutputPath path = OutputPath::Direct;
    const ffglex::RenderTarget* offscreen = nullptr;
    if (debrisWanted && hooks.debrisReady && hooks.debrisReady(frame.scaled) && targets.fxTex.held()) {
        path = OutputPath::Debris;
        offscreen = targets.fxTex.target();
    } else if (frame.scale < 0.999f) {
        if (outputCopyReady() && acquireSharedTarget(targets.scaledTex, frame.scaled.width, frame.scaled.height)) {
            path = OutputPath::ReducedScale;
            offscreen = targets.scaledTex.target();
            targets.scaledSize = frame.scaled;
        } else {
            targets.scaledSize = Size{};
        }
    }

    ffglex::Program& main = *programs.main;
    // The offscreen target stays bound for the main pass only; the host's framebuffer
    // comes back at the end of this scope.
    GLint hostDraw = 0, hostRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &hostDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &hostRead);
    if (offscreen) {
        glBindFramebuffer(GL_FRAMEBUFFER, offscreen->framebuffer());
        glViewport(0, 0, frame.scaled.width, frame.scaled.height);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        main.setVec2("resolution", static_cast<float>(frame.scaled.width), static_cast<float>(frame.scaled.height));
    }

    ffglex::TextureUnitList units;
    addSharedFields(config, frame, targets, main, units);
    if (config.genericInertia) {
        if (frame.bigOutput && targets.inertiaField.valid()) {
            units.add(kInertiaField.unit, targets.inertiaField.texture());
            main.setInt(kInertiaField.name, kInertiaField.value());
        }
        main.setFloat("fxInertiaPre", frame.bigOutput && targets.inertiaField.valid() ? 1.0f : 0.0f);
    }
    if (config.motionReveal && targets.revealField.valid()) {
        units.add(kRevealField.unit, targets.revealField.newest().texture());
        main.setInt(kRevealField.name, kRevealField.value());
    }
    const int echoCount = std::min(config.echoFrames, kMaxEchoFrames);
    if (echoCount > 0 && targets.echoSize.width > 0) {
        float ages[kMaxEchoFrames];
        for (int i = 0; i < kMaxEchoFrames; ++i) {
            const int slot = ((targets.echoNext - 1 - std::min(i, echoCount - 1)) % echoCount + echoCount) % echoCount;
            units.add(kEchoTex[i].unit, targets.echoTex[slot].texture());
            main.setInt(kEchoTex[i].name, kEchoTex[i].value());
            ages[i] = static_cast<float>(std::max(0.0, frame.hostTime - targets.echoTimes[slot]));
        }
        main.setVec4("echoAge", ages[0], ages[1], ages[2], ages[3]);
        main.setInt("echoCount", echoCount);
    }
    if (config.state && targets.stateTex.valid()) {
        units.add(kStateTex.unit, targets.stateTex.newest().texture());
        main.setInt(kStateTex.name, kStateTex.value());
        main.setVec2("stateTexel", 1.0f / static_cast<float>(targets.stateSize.width),
                     1.0f / static_cast<float>(targets.stateSize.height));
        main.setFloat("stateDt", stateDt_);
    }
    addPre(config, targets, main, units);
    addScatter(config, targets, scatterDrawn_, main, units);
    if (config.brand && hooks.brandUniforms) hooks.brandUniforms(main.id());
    {
        ffglex::ScopedShaderBinding boundProgram(main.id());
        ffglex::ScopedTextureUnits boundTextures(units);
        if (hooks.beforeMainPass) hooks.beforeMainPass();
        quad.draw();
        if (hooks.afterMainPass) hooks.afterMainPass();
        if (config.brand && hooks.brandOverlay) hooks.brandOverlay();
    }
    if (offscreen) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(hostDraw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(hostRead));
    }
    frame.entry.apply();
    return path;
}

void EffectStage::runBlit(OutputPath path, const FrameValues& frame, const FrameTargets& targets,
                          const ffglex::Quad& quad) {
    if (path != OutputPath::ReducedScale || !targets.scaledTex.held()) return;
    frame.entry.apply();
    outputCopy_.setInt("src", 0);
    ffglex::ScopedShaderBinding boundProgram(outputCopy_.id());
    ffglex::ScopedTextureUnits boundTextures({{0, targets.scaledTex.target()->texture()}});
    quad.draw();
}

}  // namespace fx
