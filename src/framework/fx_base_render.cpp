// FXBase::Render: the frame pipeline. Compute the frame values once, then run the
// groups in their fixed order, each a call into a stage.
#include "framework/fx_base.h"

#include "analysis/analysis_values.h"
#include "diagnostics/pass_times.h"
#include "ffgl/input_record.h"

namespace fx {
namespace {

// GL returns x, y, width and height, the order of Viewport's fields.
Viewport currentViewport() {
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace

// Call once per frame and after allocateFields: it advances the bar counter, and it divides by the
// field height stored there.
FrameValues FXBase::frameValuesFor(const FFGLTextureStruct& input, const FrameParams& params) {
    FrameValues frame;
    frame.field = targets_.fieldSize;
    // A field of 480 x 270 gives steps of 1/480 and 1/270.
    frame.fieldTexel = {1.0f / static_cast<float>(kFieldWidth), 1.0f / static_cast<float>(frame.field.height)};
    // Read before the passes set viewports of their own, so it is still the host's.
    frame.entry = currentViewport();
    frame.scale = renderScaleFor(params.renderScale.present, params.renderScale.value, frame.entry.width,
                                 frame.entry.height);
    frame.scaled = scaledSizeFor(frame.entry.width, frame.entry.height, frame.scale);
    // Depends on the scaled size as well as the configuration, so it follows the scale.
    frame.inertiaFieldUsed =
        analysis::inertiaFieldUsed(config_.genericInertia, frame.scaled.width, frame.scaled.height);
    const ffglex::UvExtent maxUV = ffglex::maxUVFor(input);
    frame.maxUV = {maxUV.x, maxUV.y};
    frame.hostInput = input.Handle;
    frame.framePicture = input.Handle;
    frame.inputHardwareWidth = static_cast<int>(input.HardwareWidth);
    frame.inputHardwareHeight = static_cast<int>(input.HardwareHeight);
    frame.hostTime = hostTime();
    // The counter must see this frame's bar phase before its clock is read.
    bars_.update(barPhase());
    frame.beatClock = bars_.beatClock();
    return frame;
}

// Keeps both the parameter values and the chosen program, so Render draws with the program that
// was sent this frame's uniforms and reads the same values that chose it.
ffglex::Program& FXBase::FrameProgram() {
    frameParams_ = FrameParams::read(params());
    frameProgram_ = &mainVariants_.select(frameParams_, mainShader(), *this);
    return *frameProgram_;
}

ffglqs::FFResult FXBase::Render(const ProcessOpenGLStruct& frameRecord) {
    // ProcessOpenGL calls Render only with a usable input.
    const FFGLTextureStruct* input = frameRecord.inputTextures[0];
    // Comes before anything uses the frame's program: a successful reload releases the variants
    // and chooses the program again.
    if (bodySource_) reloadEffectBody(*input);

    const Size field{kFieldWidth, fieldHeightFor(static_cast<int>(viewport().width), static_cast<int>(viewport().height))};
    bool fieldsRecreated = false;
    if (!targets_.allocateFields(field, config_.motion, config_.genericInertia, &fieldsRecreated)) return ffgl::kFail;
    // New fields have no earlier frame, so the time since the last one does not apply to them.
    if (fieldsRecreated) interval_.forget();

    // FrameProgram, which ProcessOpenGL calls first, read this frame's parameter values.
    const FrameParams& params = frameParams_;
    FrameValues frame = frameValuesFor(*input, params);
    const MainDefines looks = mainVariants_.definesFor(params);
    frame.fieldSlopesUsed = looks.make3D || looks.volume3D;
    // Sized from the field grid, hence after allocateFields. A frame with both looks off does not
    // ask for them.
    if (frame.fieldSlopesUsed && !targets_.ensureFieldSlopes()) return ffgl::kFail;
    // Holds references to locals of this call, so no stage may keep it. Through the frame
    // reference, a picture replaced by the stab group reaches the later stages.
    const FrameContext context{config_, params, frame, targets_, quad(), debugLabels().forFrame()};
    // Follows the last failing return, so each begin is matched by the end below.
    if (perf_) perf_->perfFrameBegin();

    diagnostics::passTimerBegin(diagnostics::PassSection::Stab);
    analysis_.runStab(context, interval_.dt());
    diagnostics::passTimerBegin(diagnostics::PassSection::Fields);
    analysis_.runFields(context, interval_);
    onAfterAnalysis();

    runEffectStage(context);
    // Passes may leave another texture unit active; the host gets unit 0 back.
    glActiveTexture(GL_TEXTURE0);
    diagnostics::passTimesFrameEnd();
    if (perf_) perf_->perfFrameEnd(frame.entry.width, frame.entry.height, frame.scale);
    return ffgl::kSuccess;
}

// Gathers the programs and hooks the stages need, then runs the passes in an order where each
// finds its inputs ready. The lambdas capture this and the context, so they are valid only during
// this call.
void FXBase::runEffectStage(const FrameContext& context) {
    EffectPrograms programs;
    // The program ProcessOpenGL chose for this frame and sent its uniforms.
    programs.main = frameProgram_ ? frameProgram_ : &mainShader();
    programs.pre = &preProgram_;
    programs.state = &stateProgram_;
    // Null tells the stage that the effect has no scatter pass.
    programs.scatter = config_.scatter ? &scatterSources_ : nullptr;
    programs.sendDefaults = [this](ffglex::Program& program) { SendDefaultUniforms(program); };

    MainPassHooks hooks;
    hooks.brandUniforms = [this](unsigned program) { onBrandUniforms(program); };
    hooks.beforeMainPass = [this] { onBeforeMainPass(); };
    hooks.afterMainPass = [this] { onAfterMainPass(); };
    hooks.brandOverlay = [this] { onBrandOverlay(); };
    hooks.debrisReady = [this, &context](Size scaled) { return debris_.ready(context, scaled, targets_); };

    const Size scaled = context.frame.scaled;
    // Asks the effect for its draws again only when the picture size changes, or on each frame
    // while the list is empty.
    if (config_.scatter && (scatterDraws_.empty() || scatterDrawsSize_ != scaled)) {
        scatterDraws_ = scatterDraws(scaled);
        scatterDrawsSize_ = scaled;
    }
    // The pre and scatter passes get the same list, so they agree on tiles and cells.
    const std::vector<ScatterDraw>& draws = scatterDraws_;

    diagnostics::passTimerBegin(diagnostics::PassSection::Hist);
    effectStage_.runHist(context);
    diagnostics::passTimerBegin(diagnostics::PassSection::Pre);
    // Fills the table of records that the scatter pass draws from, so it must run first.
    effectStage_.runPre(context, programs, draws);
    diagnostics::passTimerBegin(diagnostics::PassSection::State);
    effectStage_.runState(context, programs, stateInterval_);
    diagnostics::passTimerBegin(diagnostics::PassSection::Main);
    // Runs before the main pass, which lays the scatter picture over the input. Its time counts
    // towards the Main section.
    effectStage_.runScatter(context, programs, draws);
    // The returned path tells the blit how to finish the picture and whether debris is drawn after
    // it.
    const OutputPath path = effectStage_.runMain(context, programs, hooks);
    diagnostics::passTimerBegin(diagnostics::PassSection::Blit);
    effectStage_.runBlit(context, path);
    diagnostics::passTimerBegin(diagnostics::PassSection::Debris);
    if (path == OutputPath::Debris) debris_.run(context, interval_.dt());
}

}  // namespace fx
