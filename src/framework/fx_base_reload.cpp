// FXBase::reloadEffectBody: an effect author's edited body replaces the running programs
// only when all of them compile; until then the last good ones keep drawing.
#include "framework/fx_base.h"

#include "platform/platform.h"

namespace fx {

void FXBase::reloadEffectBody(const FFGLTextureStruct& input) {
    const std::optional<std::string> body = bodySource_->changedText(platform::monotonicNanoseconds());
    if (!body) return;
    // The switches read from the body at construction (generic inertia) stay as they are:
    // they decide which analysis programs and targets exist.
    const std::string mainText = composeMainText(*body, defines_, bodyName(), bodyConstants_);
    const std::string preText = config_.pre ? composePreText(*body, bodyName(), bodyConstants_) : std::string();
    const std::string stateText = config_.state ? composeStateText(*body, bodyName(), bodyConstants_) : std::string();
    ScatterSources scatter = config_.scatter ? composeScatterSources(*body) : ScatterSources{};
    ffglex::Program main, pre, state, scatterCheck;
    const bool compiled = main.compile(VertexShaderSource(), FragmentSourceFor(mainText)) &&
                          (!config_.pre || pre.compile(VertexShaderSource(), FragmentSourceFor(preText))) &&
                          (!config_.state || state.compile(VertexShaderSource(), FragmentSourceFor(stateText))) &&
                          (!config_.scatter || scatterCheck.compile(scatter.vertex[0][0], scatter.fragment));
    if (!compiled) {
        reportEffectBody("effect body '" + bodySource_->path() +
                         "' does not compile (see above); the last good body keeps drawing");
        return;
    }
    mainText_ = mainText;
    preText_ = preText;
    stateText_ = stateText;
    SetFragmentShader(mainText_);
    mainShader() = std::move(main);
    preProgram_ = std::move(pre);
    stateProgram_ = std::move(state);
    mainShader().label(debugLabels(), "main program");
    preProgram_.label(debugLabels(), "pre-pass program");
    stateProgram_.label(debugLabels(), "state program");
    // The look variants and the scatter programs are compiled from the body too: drop them,
    // they compile anew.
    mainVariants_.setSource(*body, defines_, bodyName(), bodyConstants_);
    mainVariants_.release();
    if (config_.scatter) {
        scatterSources_ = std::move(scatter);
        effectStage_.forgetScatterPrograms();
    }
    // The new frame program has had none of this frame's uniforms yet.
    SendFrameUniforms(FrameProgram(), input);
    reportEffectBody("effect body reloaded from '" + bodySource_->path() + "'");
}

}  // namespace fx
