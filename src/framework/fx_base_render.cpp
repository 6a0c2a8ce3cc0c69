// FXBase::Render: the frame pipeline. Compute the frame values once, then run the
// groups in their fixed order, each a call into a stage.
#include "framework/fx_base.h"

#include "diagnostics/pass_times.h"
#include "ffgl/input_record.h"

namespace fx {
namespace {

constexpr double kBigOutputPixels = 4000000.0;

Viewport currentViewport() {
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace

FrameValues FXBase::frameValuesFor(const FFGLTextureStruct& input, const FrameParams& params) {
    FrameValues frame;
    frame.field = targets_.fieldSize;
    frame.fieldTexelX = 1.0f / static_cast<float>(kFieldWidth);
    frame.fieldTexelY = 1.0f / static_cast<float>(frame.field.height);
    frame.entry = currentViewport();
    frame.scale = renderScaleFor(params.renderScale.present, params.renderScale.value, frame.entry.width,
                                 frame.entry.height);
    frame.scaled = scaledSizeFor(frame.entry.width, frame.entry.height, frame.scale);
    frame.bigOutput = config_.genericInertia &&
                      static_cast<double>(frame.scaled.width) * frame.scaled.height > kBigOutputPixels;
    const ffglex::UvExtent maxUV = ffglex::maxUVFor(input);
    frame.maxUVX = maxUV.x;
    frame.maxUVY = maxUV.y;
    frame.hostInput = input.Handle;
    frame.framePicture = input.Handle;
    frame.inputHardwareWidth = static_cast<int>(input.HardwareWidth);
    frame.inputHardwareHeight = static_cast<int>(input.HardwareHeight);
    frame.hostTime = hostTime();
    bars_.update(barPhase());
    frame.beatClock = bars_.beatClock();
    return frame;
}

ffglqs::FFResult FXBase::Render(const ProcessOpenGLStruct& frameRecord) {
    // ProcessOpenGL calls Render only with a usable input.
    const FFGLTextureStruct* input = frameRecord.inputTextures[0];
    if (bodySource_) reloadEffectBody(*input);

    const Size field{kFieldWidth, fieldHeightFor(static_cast<int>(viewport().width), static_cast<int>(viewport().height))};
    bool fieldsRecreated = false;
    if (!targets_.allocateFields(field, config_.motion, config_.genericInertia, &fieldsRecreated)) return ffgl::kFail;
    if (fieldsRecreated) interval_.forget();

    const FrameParams params = FrameParams::read(this->params());
    FrameValues frame = frameValuesFor(*input, params);
    if (perf_) perf_->perfFrameBegin();

    diagnostics::passTimerBegin(diagnostics::PassSection::Stab);
    analysis_.runStab(config_, params, frame, targets_, interval_.dt(), quad());
    diagnostics::passTimerBegin(diagnostics::PassSection::Fields);
    analysis_.runFields(config_, params, frame, targets_, interval_, quad());
    frame.entry.apply();
    onAfterAnalysis();

    runEffectStage(params, frame);
    glActiveTexture(GL_TEXTURE0);
    diagnostics::passTimesFrameEnd();
    if (perf_) perf_->perfFrameEnd(frame.entry.width, frame.entry.height, frame.scale);
    return ffgl::kSuccess;
}

void FXBase::runEffectStage(const FrameParams& params, FrameValues& frame) {
    EffectPrograms programs;
    programs.main = &mainShader();
    programs.pre = &preProgram_;
    programs.state = &stateProgram_;
    programs.scatter = config_.scatter ? &scatterSources_ : nullptr;
    programs.sendDefaults = [this](ffglex::Program& program) { SendDefaultUniforms(program); };

    MainPassHooks hooks;
    hooks.brandUniforms = [this](unsigned program) { onBrandUniforms(program); };
    hooks.beforeMainPass = [this] { onBeforeMainPass(); };
    hooks.afterMainPass = [this] { onAfterMainPass(); };
    hooks.brandOverlay = [this] { onBrandOverlay(); };
    hooks.debrisReady = [this](Size scaled) { return debris_.ready(scaled, targets_); };

    if (config_.scatter && (scatterDraws_.empty() || scatterDrawsSize_ != frame.scaled)) {
        scatterDraws_ = scatterDraws(frame.scaled);
        scatterDrawsSize_ = frame.scaled;
    }
    const std::vector<ScatterDraw>& draws = scatterDraws_;

    diagnostics::passTimerBegin(diagnostics::PassSection::Hist);
    effectStage_.runHist(config_, params, frame, targets_, quad());
    diagnostics::passTimerBegin(diagnostics::PassSection::Pre);
    effectStage_.runPre(config_, frame, targets_, programs, draws, quad());
    diagnostics::passTimerBegin(diagnostics::PassSection::State);
    effectStage_.runState(config_, frame, targets_, programs, stateInterval_, quad());
    diagnostics::passTimerBegin(diagnostics::PassSection::Main);
    effectStage_.runScatter(config_, frame, targets_, programs, draws);
    // The SDK sent its uniforms to the full program; a variant gets the same, before the
    // main pass sets its own.
    programs.main = &mainVariants_.select(params, mainShader(), *this);
    if (programs.main != &mainShader()) SendDefaultUniforms(*programs.main);
    const OutputPath path = effectStage_.runMain(config_, params, frame, targets_, programs, hooks, quad());
    diagnostics::passTimerBegin(diagnostics::PassSection::Blit);
    effectStage_.runBlit(path, frame, targets_, quad());
    diagnostics::passTimerBegin(diagnostics::PassSection::Debris);
    if (path == OutputPath::Debris) debris_.run(config_, params, frame, targets_, interval_.dt(), quad());
}

}  // namespace fx
