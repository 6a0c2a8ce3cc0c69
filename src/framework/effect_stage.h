// The effect stage of a frame: echo captures, the pre and state passes, the choice of
// output path with the main pass, and the blit of a reduced-scale frame.
#pragma once

#include "ffgl/pass.h"
#include "ffgl/program.h"
#include "ffgl/quad.h"
#include "framework/clocks.h"
#include "framework/frame_params.h"
#include "framework/frame_targets.h"
#include "framework/frame_values.h"
#include "framework/fx_config.h"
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
    bool compileForInit(const FXConfig& config);
    // Frees the programs and forgets a failed output-copy compilation.
    void release();
    // Drops the scatter programs, which compile anew from new sources on their next draw.
    void forgetScatterPrograms() { scatter_.release(); }

    void runHist(const FXConfig& config, const FrameParams& params, const FrameValues& frame, FrameTargets& targets,
                 const ffglex::Quad& quad);
    // With scatter draws, only the table cells they read are computed.
    void runPre(const FXConfig& config, const FrameValues& frame, FrameTargets& targets, const EffectPrograms& programs,
                const std::vector<ScatterDraw>& draws, const ffglex::Quad& quad);
    void runState(const FXConfig& config, const FrameValues& frame, FrameTargets& targets,
                  const EffectPrograms& programs, StateInterval& interval, const ffglex::Quad& quad);
    // Draws the pre-pass records where they are into `scatterTex`, for the main pass to read.
    void runScatter(const FXConfig& config, const FrameValues& frame, FrameTargets& targets,
                    const EffectPrograms& programs, const std::vector<ScatterDraw>& draws);
    OutputPath runMain(const FXConfig& config, const FrameParams& params, const FrameValues& frame,
                       FrameTargets& targets, const EffectPrograms& programs, const MainPassHooks& hooks,
                       const ffglex::Quad& quad);
    void runBlit(OutputPath path, const FrameValues& frame, const FrameTargets& targets, const ffglex::Quad& quad);

private:
    bool outputCopyReady();
    // Binds the picture, mask, motion and physics fields the pre, state and main passes share.
    static void addSharedFields(const FXConfig& config, const FrameValues& frame, const FrameTargets& targets,
                                ffglex::Program& program, ffglex::TextureUnitList& units);

    ffglex::Program echoCapture_;
    ffglex::Program outputCopy_;
    ScatterPass scatter_;
    bool scatterDrawn_ = false;  // this frame's scatter pass ran
    bool outputCopyFailed_ = false;
    float stateDt_ = kDefaultInterval;  // this frame's state interval, sent to the main pass too
};

}  // namespace fx
