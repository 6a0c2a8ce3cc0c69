// The effect stage of a frame: echo captures, the pre and state passes, the scatter pass,
// the choice of output path with the main pass, and the blit of a reduced-scale frame.
#pragma once

#include "ffgl/pass.h"
#include "ffgl/program.h"
#include "framework/clocks.h"
#include "framework/frame_context.h"
#include "framework/scatter_draw.h"
#include "framework/scatter_pass.h"

#include <functional>
#include <vector>

namespace fx {

enum class OutputPath { Direct, ReducedScale, Debris };

// The programs of the effect stage that FXBase owns, and what the stage calls back.
struct EffectPrograms {
    ffglex::Program* main = nullptr;
    ffglex::Program* pre = nullptr;
    ffglex::Program* state = nullptr;
    const ScatterSources* scatter = nullptr;
    // Sends the SDK's default uniforms and every parameter value to a program.
    std::function<void(ffglex::Program&)> sendDefaults;
};

struct MainPassHooks {
    std::function<void(unsigned)> brandUniforms;  // only with the brand flag
    std::function<void()> beforeMainPass;
    std::function<void()> afterMainPass;
    std::function<void()> brandOverlay;           // only with the brand flag
    // Readies the debris targets at the scaled size; false keeps debris off this frame.
    std::function<bool(Size)> debrisReady;
};

class EffectStage {
public:
    // Compiles what Init needs: the echo-capture program when echo frames are kept.
    bool compileForInit(const FXConfig& config, const ffglex::DebugLabels& labels);
    // Frees the programs and forgets a failed output-copy compilation.
    void release();
    // Drops the scatter programs, which compile anew from new sources on their next draw.
    void forgetScatterPrograms() { scatter_.release(); }

    void runHist(const FrameContext& context);
    // With scatter draws, only the table cells they read are computed.
    void runPre(const FrameContext& context, const EffectPrograms& programs, const std::vector<ScatterDraw>& draws);
    void runState(const FrameContext& context, const EffectPrograms& programs, StateInterval& interval);
    // Draws the pre-pass records where they are into `scatterTex`, for the main pass to read.
    void runScatter(const FrameContext& context, const EffectPrograms& programs, const std::vector<ScatterDraw>& draws);
    // Chooses the output path, binds the main program's inputs and draws it.
    OutputPath runMain(const FrameContext& context, const EffectPrograms& programs, const MainPassHooks& hooks);
    void runBlit(const FrameContext& context, OutputPath path);

private:
    // Where the main pass draws: the host's framebuffer, or an offscreen target at the
    // scaled size (reduced scale, debris).
    struct MainOutput {
        OutputPath path = OutputPath::Direct;
        const ffglex::RenderTarget* offscreen = nullptr;
    };
    MainOutput chooseOutput(const FrameContext& context, const MainPassHooks& hooks);
    // Sets the main program's uniforms and lists its textures on their units.
    void bindMainInputs(const FrameContext& context, const MainOutput& output, ffglex::Program& main,
                        ffglex::TextureUnitList& units) const;
    // Draws the main program into the output (an offscreen one cleared first) with the hooks
    // around it; the host's framebuffers and viewport come back.
    static void drawMain(const FrameContext& context, const MainOutput& output, const ffglex::Program& main,
                         const ffglex::TextureUnitList& units, const MainPassHooks& hooks);

    bool outputCopyReady(const ffglex::DebugLabels& labels);
    // Binds the picture, mask, motion and physics fields the pre, state and main passes share.
    static void addSharedFields(const FrameContext& context, ffglex::Program& program, ffglex::TextureUnitList& units);

    ffglex::Program echoCapture_;
    ffglex::Program outputCopy_;
    ScatterPass scatter_;
    ffglex::Sampler wholeTexels_;  // the main pass reads the scatter picture unfiltered
    bool scatterDrawn_ = false;  // this frame's scatter pass ran
    bool outputCopyFailed_ = false;
    float stateDt_ = kDefaultInterval;  // this frame's state interval, sent to the main pass too
};

}  // namespace fx
