// The mask field's passes: the mask pass reduces the frame picture to the field grid, and
// the separable blur adds the small (g) and large (b) blurs of the mask in two passes.
// Each pass object owns its program; the caller owns the targets. A run without a
// compiled program or a valid target draws nothing.
#pragma once

#include "analysis/analysis_program.h"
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
    bool compile();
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

class SeparableBlurPass {
public:
    bool compile();
    void release() {
        horizontal_.release();
        vertical_.release();
        nearest_.reset();
    }
    bool valid() const { return horizontal_.valid() && vertical_.valid() && nearest_.valid(); }

    // One axis: horizontal blurs r into g and b, vertical blurs g and b. The taps step one
    // texel of `source`, which is the size of `target`.
    void run(const ffglex::RenderTarget& target, GLuint source, BlurAxis axis, const ffglex::Quad& quad);

    // Both axes as the frame runs them: `raw` into `blurH` horizontally, then back into
    // `raw` vertically, which then holds the finished field.
    void runBoth(const ffglex::RenderTarget& raw, const ffglex::RenderTarget& blurH, const ffglex::Quad& quad);

private:
    AnalysisProgram horizontal_;
    AnalysisProgram vertical_;
    ffglex::Sampler nearest_;  // the taps read whole texels
};

}  // namespace fx::analysis
