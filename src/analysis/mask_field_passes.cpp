#include "analysis/mask_field_passes.h"

#include "ffgl/pass.h"
#include "ffgl/scoped_bindings.h"

#include <embedded_shaders.h>

#include <iterator>
#include <type_traits>

namespace fx::analysis {

bool MaskPass::compile(const ffglex::DebugLabels& labels) {
    return program_.compile(fx::glsl::mask_field, {{"inputTexture", 0}}, labels, "mask field");
}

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

bool BlurSmoothingPass::compile(const ffglex::DebugLabels& labels) {
    labels_ = labels;
    output_.label(labels, "mask blur outputs");
    if (!nearest_.valid()) nearest_ = ffglex::nearestTexelSampler();
    return nearest_.valid() &&
           horizontal_.compile(separableBlurText(BlurAxis::Horizontal), {{"maskTex", 0}}, labels,
                               "separable blur (horizontal)") &&
           vertical_.compile(separableBlurText(BlurAxis::Vertical), {{"smallTex", 0}, {"largeTex", 1}}, labels,
                             "separable blur (vertical)") &&
           unpackSmooth_.compile(fx::glsl::mask_blur_smooth,
                                 {{"maskTex", 0}, {"smallTex", 1}, {"largeTex", 2}, {"prevTex", 3}}, labels,
                                 "mask-field stabilisation");
}

void BlurSmoothingPass::release() {
    horizontal_.release();
    vertical_.release();
    unpackSmooth_.release();
    nearest_.reset();
    for (ffglex::RenderTarget& target : packed_) target.release();
    output_.release();
}

bool BlurSmoothingPass::packedReady(int width, int height) {
    const int packedWidth = (width + 3) / 4;
    if (packed_[0].valid() && packed_[0].width() == packedWidth && packed_[0].height() == height) return true;
    static constexpr const char* kNames[std::extent_v<decltype(packed_)>] = {
        "maskBlurH (small)", "maskBlurH (large)", "maskBlurV (small)", "maskBlurV (large)"};
    for (std::size_t k = 0; k < std::size(packed_); ++k) {
        if (!packed_[k].create(packedWidth, height, GL_RGBA16F)) return false;
        packed_[k].label(labels_, kNames[k]);
    }
    return true;
}

void BlurSmoothingPass::run(const ffglex::RenderTarget& raw, ffglex::PingPong& smoothed, float amin,
                            const ffglex::Quad& quad) {
    if (!valid() || !raw.valid() || !smoothed.valid() || !packedReady(raw.width(), raw.height())) return;
    {
        const ffglex::ScopedSamplerBinding wholeTexels[] = {{0, nearest_.id()}, {1, nearest_.id()}};
        output_.draw({packed_[0], packed_[1]}, horizontal_.program(), quad, {{0, raw.texture()}});
        output_.draw({packed_[2], packed_[3]}, vertical_.program(), quad,
                     {{0, packed_[0].texture()}, {1, packed_[1].texture()}});
    }
    const ffglex::ScopedSamplerBinding wholeTexels[] = {{0, nearest_.id()}, {1, nearest_.id()}, {2, nearest_.id()}};
    ffglex::Program& program = unpackSmooth_.program();
    program.setFloat("amin", amin);
    program.setFloat("warm", smoothed.warm());
    ffglex::drawPass(smoothed.older(), program, quad,
                     {{0, raw.texture()},
                      {1, packed_[2].texture()},
                      {2, packed_[3].texture()},
                      {3, smoothed.newest().texture()}});
    smoothed.flip();
    smoothed.countPass();
}

}  // namespace fx::analysis
