#include "analysis/motion_passes.h"

#include "ffgl/pass.h"
#include "ffgl/scoped_bindings.h"

#include <embedded_shaders.h>

namespace fx::analysis {

std::string maskMotionText() { return withDefines(fx::glsl::mask_field, "#define FX_MOTION_FIELD 1\n"); }

bool MotionFieldPass::compile(const ffglex::DebugLabels& labels) {
    output_.label(labels, "mask and motion field outputs");
    if (!nearest_.valid()) nearest_ = ffglex::nearestTexelSampler();
    return nearest_.valid() &&
           program_.compile(maskMotionText(), {{"inputTexture", 0}, {"prevTex", 1}}, labels, "mask and motion field");
}

bool MotionFieldPass::run(const ffglex::RenderTarget& raw, ffglex::PingPong& motion, GLuint framePicture,
                          const MaskUniforms& maskUniforms, const MotionFieldUniforms& uniforms,
                          const ffglex::Quad& quad) {
    if (!valid() || !raw.valid() || !motion.valid()) return false;
    ffglex::Program& program = program_.program();
    sendMaskUniforms(program, maskUniforms);
    program.setFloat("sens", uniforms.sens);
    program.setFloat("decay", uniforms.decay);
    program.setFloat("warm", motion.warm());
    // A whole texel at this texel's centre; the gathers take their 2 x 2 texels either way.
    const ffglex::ScopedSamplerBinding wholeTexels{1, nearest_.id()};
    if (!output_.draw({raw, motion.older()}, program, quad, {{0, framePicture}, {1, motion.newest().texture()}}))
        return false;
    motion.flip();
    motion.countPass();
    return true;
}

bool MotionHistoryPass::compile(const ffglex::DebugLabels& labels) {
    return program_.compile(fx::glsl::motion_history, {{"curTex", 0}, {"prevTex", 1}, {"histTex", 2}}, labels,
                            "motion history");
}

void MotionHistoryPass::run(ffglex::PingPong& reveal, const ffglex::PingPong& stab, float thr, float decay,
                            const ffglex::Quad& quad) {
    if (!program_.valid() || !reveal.valid() || !stab.valid()) return;
    ffglex::Program& program = program_.program();
    const ffglex::RenderTarget& current = stab.newest();
    program.setVec2("texel", 1.0f / static_cast<float>(current.width()),
                    1.0f / static_cast<float>(current.height()));
    program.setFloat("thr", thr);
    program.setFloat("decay", decay);
    program.setFloat("warm", reveal.warm() * stab.warm());
    ffglex::drawPass(reveal.older(), program, quad,
                     {{0, current.texture()}, {1, stab.older().texture()}, {2, reveal.newest().texture()}});
    reveal.flip();
    reveal.countPass();
}

}  // namespace fx::analysis
