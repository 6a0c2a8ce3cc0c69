// The input's temporal filter of the alpha edge (the mask field's is the last step of its
// blur, mask_field_passes.h). The pass draws into the older member of its pair from the
// newest, then flips the pair and counts one warm-up pass; restarting the warm-up
// (allocation, a restart after frames without the pass) is the caller's. A run without a
// compiled program or valid targets draws nothing and flips nothing.
#pragma once

#include "analysis/analysis_program.h"
#include "ffgl/ping_pong.h"
#include "ffgl/quad.h"

namespace fx::analysis {

// Input stabilisation, at the stabilised input's size: time-smoothed alpha, current
// colour, large alpha changes at once.
class InputStabilisationPass {
public:
    bool compile(const ffglex::DebugLabels& labels = {});
    void release() {
        sampled_.release();
        texels_.release();
        nearest_.reset();
    }
    bool valid() const { return sampled_.valid() && texels_.valid() && nearest_.valid(); }

    // Reads the host's input (unit 0) and stab.newest() (unit 1), writes stab.older(),
    // flips and counts. `inputSize`: the stab targets are as large as the input texture,
    // so each pixel reads its own texels (unfiltered: cheaper, same values). Returns the
    // new frame picture, stab.newest()'s texture (the host's input when the pass could
    // not run).
    GLuint run(ffglex::PingPong& stab, GLuint hostInput, bool inputSize, float amin, const ffglex::Quad& quad);

private:
    AnalysisProgram sampled_;
    AnalysisProgram texels_;
    ffglex::Sampler nearest_;  // the texels variant reads whole texels
};

}  // namespace fx::analysis
