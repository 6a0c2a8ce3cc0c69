#include "analysis/field_slopes_pass.h"

#include <embedded_shaders.h>

namespace fx::analysis {

bool FieldSlopesPass::compile(const ffglex::DebugLabels& labels) {
    output_.label(labels, "field slopes outputs");
    return program_.compile(fx::glsl::field_slopes, {{"fieldTex", 0}}, labels, "field slopes");
}

void FieldSlopesPass::release() {
    program_.release();
    output_.release();
}

bool FieldSlopesPass::run(const ffglex::RenderTarget& heightAndLuma, const ffglex::RenderTarget& mask,
                          const ffglex::RenderTarget& blurPairs, GLuint maskField, const ffglex::Quad& quad) {
    if (!valid()) return false;
    return output_.draw({heightAndLuma, mask, blurPairs}, program_.program(), quad, {{0, maskField}});
}

}  // namespace fx::analysis
