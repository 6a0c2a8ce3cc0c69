#include "analysis/stabilisation_passes.h"

#include "ffgl/pass.h"
#include "ffgl/scoped_bindings.h"

#include <embedded_shaders.h>

namespace fx::analysis {

bool InputStabilisationPass::compile(const ffglex::DebugLabels& labels) {
    if (!nearest_.valid()) nearest_ = ffglex::nearestTexelSampler();
    return nearest_.valid() &&
           sampled_.compile(fx::glsl::input_stabilisation, {{"inputTexture", 0}, {"prevTex", 1}}, labels,
                            "input stabilisation") &&
           texels_.compile(withDefines(fx::glsl::input_stabilisation, "#define FX_STAB_TEXELS 1\n"),
                           {{"inputTexture", 0}, {"prevTex", 1}}, labels, "input stabilisation (whole texels)");
}

GLuint InputStabilisationPass::run(ffglex::PingPong& stab, GLuint hostInput, bool inputSize, float amin,
                                   const ffglex::Quad& quad) {
    if (!valid() || !stab.valid()) return hostInput;
    ffglex::Program& program = (inputSize ? texels_ : sampled_).program();
    program.setFloat("amin", amin);
    program.setFloat("warm", stab.warm());
    const GLuint sampler = inputSize ? nearest_.id() : 0;
    const ffglex::ScopedSamplerBinding ownTexels[] = {{0, sampler}, {1, sampler}};
    ffglex::drawPass(stab.older(), program, quad, {{0, hostInput}, {1, stab.newest().texture()}});
    stab.flip();
    stab.countPass();
    return stab.newest().texture();
}

}  // namespace fx::analysis
