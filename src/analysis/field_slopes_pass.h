// The field slopes pass: the smoothed mask field's differences across four texels, for the
// 3D looks, which would otherwise read the field four more times at every pixel, and the
// large blur's pairs for the studio look's tube. The pass owns its program; the caller
// owns the three targets (the field grid and a border, float formats).
#pragma once

#include "analysis/analysis_program.h"
#include "ffgl/multi_target_pass.h"
#include "ffgl/quad.h"
#include "ffgl/render_target.h"

namespace fx::analysis {

class FieldSlopesPass {
public:
    bool compile(const ffglex::DebugLabels& labels = {});
    void release();
    bool valid() const { return program_.valid(); }

    // Reads `maskField` (this frame's smoothed field) and writes the height and luma
    // slopes into `heightAndLuma`, the mask's into `mask` and the large blur's pairs into
    // `blurPairs`. False when nothing was drawn.
    bool run(const ffglex::RenderTarget& heightAndLuma, const ffglex::RenderTarget& mask,
             const ffglex::RenderTarget& blurPairs, GLuint maskField, const ffglex::Quad& quad);

private:
    AnalysisProgram program_;
    ffglex::MultiTargetPass output_;
};

}  // namespace fx::analysis
