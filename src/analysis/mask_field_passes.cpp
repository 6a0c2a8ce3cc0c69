#include "analysis/mask_field_passes.h"

#include "ffgl/pass.h"

#include <embedded_shaders.h>

namespace fx::analysis {

bool MaskPass::compile() { return program_.compile(fx::glsl::mask_field, {{"inputTexture", 0}}); }

void MaskPass::run(const ffglex::RenderTarget& raw, GLuint framePicture, const MaskUniforms& uniforms,
                   const ffglex::Quad& quad) {
    if (!program_.valid() || !raw.valid()) return;
    ffglex::Program& program = program_.program();
    program.setVec2("maxUV", uniforms.maxUV.x, uniforms.maxUV.y);
    program.setVec2("fieldTexel", uniforms.fieldTexel.x, uniforms.fieldTexel.y);
    program.setFloat("maskMode", static_cast<float>(uniforms.maskMode));
    program.setFloat("lumaKey", uniforms.lumaKey);
    ffglex::drawPass(raw, program, quad, {{0, framePicture}});
}

bool SeparableBlurPass::compile() { return program_.compile(fx::glsl::separable_blur, {{"src", 0}}); }

void SeparableBlurPass::run(const ffglex::RenderTarget& target, GLuint source, Vec2 dir, int passIndex,
                            const ffglex::Quad& quad) {
    if (!program_.valid() || !target.valid()) return;
    ffglex::Program& program = program_.program();
    program.setVec2("dir", dir.x, dir.y);
    program.setFloat("passIndex", static_cast<float>(passIndex));
    ffglex::drawPass(target, program, quad, {{0, source}});
}

void SeparableBlurPass::runBoth(const ffglex::RenderTarget& raw, const ffglex::RenderTarget& blurH,
                                Vec2 fieldTexel, const ffglex::Quad& quad) {
    run(blurH, raw.texture(), {fieldTexel.x, 0.0f}, 0, quad);
    run(raw, blurH.texture(), {0.0f, fieldTexel.y}, 1, quad);
}

}  // namespace fx::analysis
