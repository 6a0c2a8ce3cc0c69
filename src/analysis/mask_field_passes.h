// The mask field's passes: the mask pass reduces the frame picture to the field grid, and
// the separable blur adds the small (g) and large (b) blurs of the mask. Each pass object
// owns its programs; the caller owns the field's targets. A run without a compiled program
// or a valid target draws nothing.
#pragma once

#include "analysis/analysis_program.h"
#include "ffgl/multi_target_pass.h"
#include "ffgl/ping_pong.h"
#include "ffgl/quad.h"
#include "ffgl/render_target.h"

#include <string>

namespace fx::analysis {

struct MaskUniforms {
    Vec2 maxUV{1.0f, 1.0f};  // picture size / input texture size
    Vec2 fieldTexel;         // (1/480, 1/field height)
    int maskMode = 0;        // 0 alpha, 1 luma key, 2 full frame (see maskModeFor)
    float lumaKey = 0.12f;   // "Luma_Key"
};

// Sets the mask pass's uniforms on `program` (the mask program, or the one that draws the
// motion field with it).
void sendMaskUniforms(ffglex::Program& program, const MaskUniforms& uniforms);

class MaskPass {
public:
    bool compile(const ffglex::DebugLabels& labels = {});
    void release() { program_.release(); }
    bool valid() const { return program_.valid(); }

    // Writes r = mask coverage and a = luma x alpha into `raw` (g, b = 0), reading the
    // frame picture on unit 0.
    void run(const ffglex::RenderTarget& raw, GLuint framePicture, const MaskUniforms& uniforms,
             const ffglex::Quad& quad);

private:
    AnalysisProgram program_;
};

enum class BlurAxis { Horizontal, Vertical };

// The blur program's text for one axis.
std::string separableBlurText(BlurAxis axis);

// The mask field's small (g) and large (b) Gaussian blurs of the mask (r), and the field's
// smoothing over time. Each axis of the blurs is one pass over a grid a quarter as wide,
// four field texels of a row per texel (two packed targets, owned here and made at the
// field's size); a last pass unpacks them and smooths the field against the previous one.
class BlurSmoothingPass {
public:
    bool compile(const ffglex::DebugLabels& labels = {});
    void release();
    bool valid() const { return horizontal_.valid() && vertical_.valid() && unpackSmooth_.valid() && nearest_.valid(); }

    // Reads the mask field `raw` and the newest `smoothed`, writes the older `smoothed`,
    // flips and counts: r and a of `raw`, the small blur in g and the large one in b, each
    // moved from the previous field by at least `amin` (1: this frame's field as it is).
    void run(const ffglex::RenderTarget& raw, ffglex::PingPong& smoothed, float amin, const ffglex::Quad& quad);

private:
    // The packed targets for a field of this size; false when they cannot be made.
    bool packedReady(int width, int height);

    AnalysisProgram horizontal_;
    AnalysisProgram vertical_;
    AnalysisProgram unpackSmooth_;
    ffglex::Sampler nearest_;  // for the reads of whole texels
    // Packed small and large blurs after the horizontal pass (0, 1) and the vertical (2, 3).
    ffglex::RenderTarget packed_[4];
    ffglex::MultiTargetPass output_;
    ffglex::DebugLabels labels_;  // for the packed targets, made on first run
};

}  // namespace fx::analysis
