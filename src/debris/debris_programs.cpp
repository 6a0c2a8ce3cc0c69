#include "debris/debris_programs.h"

#include <embedded_shaders.h>

namespace fx::debris {

DebrisShaderTexts builtInDebrisShaders() {
    return {glsl::debris_simulation, glsl::debris_atlas, glsl::debris_render};
}

bool DebrisPrograms::ensure() {
    if (valid()) return true;
    if (failed_) return false;
    const bool built = simulation_.compile(glsl::fullscreen_vertex, texts_.simulation) &&
                       atlas_.compile(glsl::fullscreen_vertex, texts_.atlas) &&
                       render_.compile(glsl::fullscreen_vertex, texts_.render);
    if (!built) {
        simulation_.release();
        atlas_.release();
        render_.release();
        failed_ = true;
    }
    return built;
}

void DebrisPrograms::release() {
    simulation_.release();
    atlas_.release();
    render_.release();
    failed_ = false;
}

}  // namespace fx::debris
