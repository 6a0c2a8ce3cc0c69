#include "analysis/analysis_program.h"

#include <embedded_shaders.h>

namespace fx::analysis {

bool AnalysisProgram::compile(const std::string& fragmentText, std::initializer_list<SamplerUnit> samplers,
                              const ffglex::DebugLabels& labels, const char* name) {
    if (!program_.compile(fx::glsl::fullscreen_vertex, fragmentText)) return false;
    program_.label(labels, name);
    for (const SamplerUnit& sampler : samplers) program_.setInt(sampler.name, sampler.unit);
    return true;
}

}  // namespace fx::analysis
