#include "debris/debris_programs.h"

#include <embedded_shaders.h>

#include <string>

namespace fx::debris {

DebrisShaderTexts builtInDebrisShaders() {
    return {glsl::debris_simulation, glsl::debris_atlas, glsl::debris_render, glsl::debris_reach};
}

int shapeVariant(int shape) { return shape >= 0 && shape < kShapeVariants - 1 ? shape : kShapeVariants - 1; }

bool DebrisPrograms::ensure(int shape, const ffglex::DebugLabels& labels) {
    if (valid(shape)) return true;
    if (failed_) return false;
    ffglex::Program& render = render_[shapeVariant(shape)];
    const std::string renderText =
        ffglex::withDefines(texts_.render, "#define FX_DEBRIS_SHAPE " + std::to_string(shapeVariant(shape)) + "\n");
    const bool built = (simulation_.valid() || simulation_.compile(glsl::fullscreen_vertex, texts_.simulation)) &&
                       (atlas_.valid() || atlas_.compile(glsl::fullscreen_vertex, texts_.atlas)) &&
                       (reach_.valid() || reach_.compile(glsl::fullscreen_vertex, texts_.reach)) &&
                       (picture_.valid() ||
                        picture_.compile(glsl::fullscreen_vertex,
                                         ffglex::withDefines(texts_.render, "#define FX_DEBRIS_PICTURE_ONLY\n"))) &&
                       render.compile(glsl::debris_tiles_vertex, renderText);
    if (!built) {
        release();
        failed_ = true;
        return false;
    }
    static constexpr const char* kRenderNames[kShapeVariants] = {
        "debris render (shape 0)", "debris render (shape 1)", "debris render (shape 2)",
        "debris render (shape 3)", "debris render (shape 4)", "debris render (shape 5)",
        "debris render (shape 6)", "debris render (shape 7)", "debris render (other shapes)"};
    simulation_.label(labels, "debris simulation");
    atlas_.label(labels, "debris atlas");
    reach_.label(labels, "debris reach");
    picture_.label(labels, "debris picture");
    render.label(labels, kRenderNames[shapeVariant(shape)]);
    return true;
}

void DebrisPrograms::release() {
    simulation_.release();
    atlas_.release();
    for (ffglex::Program& variant : render_) variant.release();
    reach_.release();
    picture_.release();
    failed_ = false;
}

}  // namespace fx::debris
