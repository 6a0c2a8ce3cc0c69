#include "analysis/mask_field_passes.h"

#include "ffgl/pass.h"
#include "ffgl/scoped_bindings.h"

#include <embedded_shaders.h>

namespace fx::analysis {

bool MaskPass::compile() { return program_.compile(fx::glsl::mask_field, {{"inputTexture", 0}}); }

void sendMaskUniforms(ffglex::Program& program, const MaskUniforms& uniforms) {
    program.setVec2("maxUV", uniforms.maxUV.x, uniforms.maxUV.y);
    program.setVec2("fieldTexel", uniforms.fieldTexel.x, uniforms.fieldTexel.y);
    program.setFloat("maskMode", static_cast<float>(uniforms.maskMode));
    program.setFloat("lumaKey", uniforms.lumaKey);
}

void MaskPass::run(const ffglex::RenderTarget& raw, GLuint framePicture, const MaskUniforms& uniforms,
                   const ffglex::Quad& quad) {
    if (!program_.valid() || !raw.valid()) return;
    sendMaskUniforms(program_.program(), uniforms);
    ffglex::drawPass(raw, program_.program(), quad, {{0, framePicture}});
}

std::string separableBlurText(BlurAxis axis) {
    return withDefines(fx::glsl::separable_blur, axis == BlurAxis::Vertical ? "#define FX_BLUR_VERTICAL 1\n" : "");
}

bool SeparableBlurPass::compile() {
    if (!nearest_.valid()) nearest_ = ffglex::nearestTexelSampler();
    return horizontal_.compile(separableBlurText(BlurAxis::Horizontal), {{"src", 0}}) &&
           vertical_.compile(separableBlurText(BlurAxis::Vertical), {{"src", 0}}) && nearest_.valid();
}

void SeparableBlurPass::run(const ffglex::RenderTarget& target, GLuint source, BlurAxis axis,
                            const ffglex::Quad& quad) {
    if (!valid() || !target.valid()) return;
    AnalysisProgram& program = axis == BlurAxis::Horizontal ? horizontal_ : vertical_;
    ffglex::ScopedSamplerBinding wholeTexels(0, nearest_.id());
    ffglex::drawPass(target, program.program(), quad, {{0, source}});
}

void SeparableBlurPass::runBoth(const ffglex::RenderTarget& raw, const ffglex::RenderTarget& blurH,
                                const ffglex::Quad& quad) {
    run(blurH, raw.texture(), BlurAxis::Horizontal, quad);
    run(raw, blurH.texture(), BlurAxis::Vertical, quad);
}

}  // namespace fx::analysis
