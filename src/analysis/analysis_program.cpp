#include "analysis/analysis_program.h"

#include <embedded_shaders.h>

namespace fx::analysis {

std::string withDefines(const std::string& text, const std::string& defines) {
    const size_t afterVersion = text.find('\n');
    if (afterVersion == std::string::npos) return text + "\n" + defines;
    return text.substr(0, afterVersion + 1) + defines + text.substr(afterVersion + 1);
}

bool AnalysisProgram::compile(const std::string& fragmentText, std::initializer_list<SamplerUnit> samplers) {
    if (!program_.compile(fx::glsl::fullscreen_vertex, fragmentText)) return false;
    for (const SamplerUnit& sampler : samplers) program_.setInt(sampler.name, sampler.unit);
    return true;
}

}  // namespace fx::analysis
