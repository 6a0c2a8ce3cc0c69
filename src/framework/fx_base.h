// The reusable effect framework. An effect derives from FXBase, declares its own
// parameters, sets configuration fields and ends its constructor with `configure`.
#pragma once

#include "diagnostics/perf_log.h"
#include "ffgl/effect.h"
#include "ffgl/program.h"
#include "framework/analysis_stage.h"
#include "framework/clocks.h"
#include "framework/debris_stage.h"
#include "framework/effect_body_source.h"
#include "framework/effect_stage.h"
#include "framework/frame_context.h"
#include "framework/frame_targets.h"
#include "framework/fx_config.h"
#include "framework/main_variants.h"
#include "framework/shader_composer.h"
#include "framework/scatter_draw.h"
#include "framework/scatter_pass.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fx {

class FXBase : public ffglqs::Effect {
public:
    FXBase();
    ~FXBase() override;

    const FXConfig& config() const { return config_; }
    const std::string& mainText() const { return mainText_; }
    const std::string& preText() const { return preText_; }
    const std::string& stateText() const { return stateText_; }
    const ffglex::Program& preProgram() const { return preProgram_; }
    const ffglex::Program& stateProgram() const { return stateProgram_; }
    // The scatter pass's complete program texts (empty without it).
    const ScatterSources& scatterSources() const { return scatterSources_; }

protected:
    // Switches an effect sets before `configure`.
    void EnablePre(int tableWidth = 0, int tableHeight = 0);
    void EnableState() { config_.state = true; }
    void EnableHistory(int frames) { config_.echoFrames = frames; }
    // Draws the pre-pass records where they are: the effect's scatter vertex text (its
    // `main`, after the body and the framework's scatter helpers) and fragment text, and
    // the largest radius in pixels a record's point can have.
    void EnableScatter(std::string vertexText, std::string fragmentText, int marginPixels);
    FXConfig& config() { return config_; }
    // Numbers the effect's C++ and its body share, defined in every composed text that
    // holds the body; set before `configure`.
    void SetBodyConstants(const std::vector<BodyConstant>& constants) { bodyConstants_ = bodyConstantLines(constants); }
    // The body's own file name, which an author may edit in FX_EFFECT_BODY_DIR while the
    // effect runs; set before `configure`.
    void SetEffectBodyFileName(std::string fileName) { bodyFileName_ = std::move(fileName); }
    // What compile errors call the body: its file's name.
    std::string bodyName() const { return bodyFileName_.empty() ? kUnnamedBody : bodyFileName_; }

    // Appends the common parameters, names them for display and composes the program
    // texts from the effect body. The last call of an effect's constructor.
    void configure(const std::string& effectBody, bool studio3D, int autoMaterial, int defaultMaskMode);

    ffglqs::FFResult Init() override;
    // The main program without the looks that are off this frame.
    ffglex::Program& FrameProgram() override;
    ffglqs::FFResult Render(const ProcessOpenGLStruct& frame) override;
    void Clean() override;

    // Hooks, in slot order; none does anything by default.
    virtual void onBeforeMainPass() {}
    virtual void onAfterMainPass() {}
    virtual void onAfterAnalysis() {}
    virtual void onBrandUniforms(unsigned /*program*/) {}
    virtual void onBrandOverlay() {}
    // The scatter pass's draws for a picture of this size, in drawing order.
    virtual std::vector<ScatterDraw> scatterDraws(Size /*picture*/) const { return {}; }

private:
    // One program `Init` compiles when `wanted`, in compile order.
    struct InitStep {
        bool wanted;
        std::function<bool()> compile;
    };
    std::vector<InitStep> initSteps();

    // Hot reload: recomposes and compiles the programs from a changed body file; the last
    // good programs keep drawing when it does not compile (fx_base_reload.cpp).
    void reloadEffectBody(const FFGLTextureStruct& input);
    // The scatter pass's program texts, composed from an effect body.
    ScatterSources composeScatterSources(const std::string& effectBody) const;

    FXConfig config_;
    MainDefines defines_;
    std::string bodyFileName_;
    std::string bodyConstants_;  // "#define" lines
    std::optional<EffectBodySource> bodySource_;  // only with FX_EFFECT_BODY_DIR set
    std::string mainText_;
    std::string preText_;
    std::string stateText_;
    std::string scatterVertexText_, scatterFragmentText_;
    ScatterSources scatterSources_;
    // The scatter draws depend only on the picture's size: made again when it changes.
    std::vector<ScatterDraw> scatterDraws_;
    Size scatterDrawsSize_;
    ffglex::Program stateProgram_;
    ffglex::Program preProgram_;
    MainVariants mainVariants_;  // the main program without the looks that are off
    // Set by FrameProgram, once per frame before Render: the parameter values and the
    // program that draws.
    FrameParams frameParams_;
    ffglex::Program* frameProgram_ = nullptr;

    // The frame: targets, clocks and the two stages that draw it.
    FrameValues frameValuesFor(const FFGLTextureStruct& input, const FrameParams& params);
    void runEffectStage(const FrameContext& context);

    FrameTargets targets_;
    FrameInterval interval_;
    BarCounter bars_;
    StateInterval stateInterval_;
    AnalysisStage analysis_;
    EffectStage effectStage_;
    DebrisStage debris_;
    std::optional<diagnostics::PerfLog> perf_;  // made at the first Init, named after the plug-in
};

}  // namespace fx
