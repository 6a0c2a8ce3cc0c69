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
    return nearest_.valid() && horizontal_.compile(separableBlurText(BlurAxis::Horizontal), {{"maskTex", 0}}) &&
           vertical_.compile(separableBlurText(BlurAxis::Vertical), {{"smallTex", 0}, {"largeTex", 1}}) &&
           unpack_.compile(fx::glsl::mask_blur_unpack, {{"maskTex", 0}, {"smallTex", 1}, {"largeTex", 2}});
}

void SeparableBlurPass::release() {
    horizontal_.release();
    vertical_.release();
    unpack_.release();
    nearest_.reset();
    for (ffglex::RenderTarget& target : packed_) target.release();
    output_.release();
}

bool SeparableBlurPass::packedReady(int width, int height) {
    const int packedWidth = (width + 3) / 4;
    if (packed_[0].valid() && packed_[0].width() == packedWidth && packed_[0].height() == height) return true;
    for (ffglex::RenderTarget& target : packed_)
        if (!target.create(packedWidth, height, GL_RGBA16F)) return false;
    return true;
}

void SeparableBlurPass::run(const ffglex::RenderTarget& raw, const ffglex::RenderTarget& blurred,
                            const ffglex::Quad& quad) {
    if (!valid() || !raw.valid() || !blurred.valid() || !packedReady(raw.width(), raw.height())) return;
    {
        const ffglex::ScopedSamplerBinding wholeTexels[] = {{0, nearest_.id()}, {1, nearest_.id()}};
        output_.draw(packed_[0], packed_[1], horizontal_.program(), quad, {{0, raw.texture()}});
        output_.draw(packed_[2], packed_[3], vertical_.program(), quad,
                     {{0, packed_[0].texture()}, {1, packed_[1].texture()}});
    }
    ffglex::drawPass(blurred, unpack_.program(), quad,
                     {{0, raw.texture()}, {1, packed_[2].texture()}, {2, packed_[3].texture()}});
}

}  // namespace fx::analysis
