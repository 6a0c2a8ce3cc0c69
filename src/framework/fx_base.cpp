/*
 * Prepares an effect's programs and frees what its frames used. The Enable calls and other
 * switches fill the configuration first; configure then composes a text for each pass that is
 * switched on, so a switch set later has no text. Init compiles those texts and the analysis
 * programs, and Clean releases the programs and targets but keeps texts and configuration for
 * another Init.
 */
#include "framework/fx_base.h"

#include "framework/common_params.h"
#include "framework/shader_composer.h"

#include <algorithm>
#include <utility>

namespace fx {

FXBase::FXBase() = default;

FXBase::~FXBase() = default;

void FXBase::EnablePre(int tableWidth, int tableHeight) {
    config_.pre = true;
    config_.preWidth = tableWidth;
    config_.preHeight = tableHeight;
}

// The two texts are kept as given, because a body reload composes them again with the new body.
void FXBase::EnableScatter(std::string vertexText, std::string fragmentText, int marginPixels) {
    config_.scatter = true;
    config_.scatterMargin = marginPixels;
    scatterVertexText_ = std::move(vertexText);
    scatterFragmentText_ = std::move(fragmentText);
}

void FXBase::configure(const std::string& effectBody, bool studio3D, int autoMaterial, int defaultMaskMode) {
    // Out-of-range values go to the nearest end: 12 becomes 9 and -1 becomes 0.
    config_.autoMaterial = std::clamp(autoMaterial, 0, 9);
    config_.studio3D = studio3D;
    config_.motionReveal = appendCommonParams(params(), studio3D, defaultMaskMode);
    // The reveal needs the motion field, so it switches motion on; without it the effect's own
    // choice stands.
    if (config_.motionReveal) config_.motion = true;
    applyDisplayNames(params());

    // Decides whether the inertia low-pass is compiled and its target made, so it stays fixed when
    // the body is reloaded.
    config_.genericInertia = !bodyReadsPhysics(effectBody);
    MainDefines defines;
    defines.genericInertia = config_.genericInertia;
    defines.make3D = studio3D;
    defines.motionReveal = config_.motionReveal;
    defines.brand = config_.brand;
    // Kept so that a reload composes with the same switches.
    defines_ = defines;
    if (!bodyFileName_.empty()) bodySource_ = EffectBodySource::fromEnvironment(bodyFileName_);
    mainText_ = composeMainText(effectBody, defines, bodyName(), bodyConstants_);
    // Takes the same inputs as mainText_, so the variants and the full program come from one body.
    mainVariants_.setSource(effectBody, defines, bodyName(), bodyConstants_);
    if (config_.pre) preText_ = composePreText(effectBody, bodyName(), bodyConstants_);
    if (config_.state) stateText_ = composeStateText(effectBody, bodyName(), bodyConstants_);
    if (config_.scatter) scatterSources_ = composeScatterSources(effectBody);
    SetFragmentShader(mainText_);
}

ScatterSources FXBase::composeScatterSources(const std::string& effectBody) const {
    ScatterSources sources;
    // The bools serve as indices 0 and 1, giving four vertex texts that share one fragment text.
    for (const bool computed : {false, true})
        for (const bool quads : {false, true})
            sources.vertex[computed][quads] = VertexSourceFor(
                composeScatterVertexText(effectBody, scatterVertexText_, computed, quads, bodyName(), bodyConstants_));
    sources.fragment = FragmentSourceFor(composeScatterFragmentText(scatterFragmentText_));
    return sources;
}

std::vector<FXBase::InitStep> FXBase::initSteps() {
    auto effectProgram = [this](ffglex::Program& program, const std::string& text, const char* name) {
        // Holds references to the program and text, which must be members: the step runs after
        // initSteps has returned.
        return [this, &program, &text, name] {
            const bool compiled = program.compile(VertexShaderSource(), FragmentSourceFor(text));
            program.label(debugLabels(), name);
            return compiled;
        };
    };
    const ffglex::DebugLabels& labels = debugLabels();
    return {
        {true, [this, labels] { return analysis_.mask.compile(labels); }},
        {true, [this, labels] { return analysis_.blur.compile(labels); }},
        {config_.motion, [this, labels] { return analysis_.motion.compile(labels); }},
        {config_.state, effectProgram(stateProgram_, stateText_, "state program")},
        {config_.pre, effectProgram(preProgram_, preText_, "pre-pass program")},
        {config_.echoFrames > 0, [this, labels] { return effectStage_.compileForInit(config_, labels); }},
        {true, [this, labels] { return analysis_.physics.compile(labels); }},
        {true, [this, labels] { return analysis_.inputStabilisation.compile(labels); }},
        {config_.genericInertia, [this, labels] { return analysis_.inertiaLowpass.compile(labels); }},
        {true, [this, labels] { return analysis_.fieldSlopes.compile(labels); }},
    };
}

ffglqs::FFResult FXBase::Init() {
    // Made once and kept through Clean, so a second Init reuses the log.
    if (!perf_) perf_.emplace(PluginInfo() ? diagnostics::perfDisplayName(*PluginInfo()) : std::string());
    // Set before any frame makes a target, since labels are given at creation.
    targets_.labels = debugLabels();
    for (const InitStep& step : initSteps())
        if (step.wanted && !step.compile()) return ffgl::kFail;
    return ffgl::kSuccess;
}

void FXBase::Clean() {
    stateProgram_.release();
    preProgram_.release();
    mainVariants_.release();
    // May point into the variants just released; null makes the effect stage fall back to the main
    // shader.
    frameProgram_ = nullptr;
    analysis_.release();
    effectStage_.release();
    debris_.release();
    targets_.release();
    // The state memory is gone, so its timing starts over. The frame interval is forgotten in
    // Render, once the field targets are made again.
    stateInterval_.forget();
    if (perf_) perf_->release();
}

}  // namespace fx
