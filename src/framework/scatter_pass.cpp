/*
 * Draws lists of records into a cleared target, compiling programs on demand. The choice between
 * points and squares is made once per run, while table or computed is chosen per draw, so one run
 * uses at most two of the four variants. Uniforms common to a run are sent once per variant and
 * the cell rectangle before each draw. The scoped bindings undo the GL state when run returns.
 */
#include "framework/scatter_pass.h"

#include "ffgl/scoped_bindings.h"
#include "framework/effect_uniforms.h"
#include "framework/point_size_limit.h"

namespace fx {

ffglex::Program* ScatterPass::programFor(bool computed, bool quads, const ScatterSources& sources,
                                         const ffglex::DebugLabels& labels) {
    static constexpr const char* kNames[2][2] = {{"scatter (table, points)", "scatter (table, squares)"},
                                                 {"scatter (computed, points)", "scatter (computed, squares)"}};
    // The bools index the array directly, false as 0, matching the layout of sources.vertex and
    // kNames.
    Variant& variant = variants_[computed][quads];
    if (!variant.program.valid() && !variant.failed) {
        variant.failed = !variant.program.compile(sources.vertex[computed][quads], sources.fragment);
        variant.program.label(labels, kNames[computed][quads]);
    }
    return variant.program.valid() ? &variant.program : nullptr;
}

void ScatterPass::run(const ScatterSources& sources, const std::vector<ScatterDraw>& draws,
                      const ffglex::RenderTarget& target, int margin, const Prepare& prepare,
                      const ffglex::DebugLabels& labels) {
    if (!noAttributes_.valid()) noAttributes_ = ffglex::VertexArray::create();
    ffglex::ScopedFBOBinding boundTarget(target.framebuffer());
    ffglex::ScopedViewport viewport(0, 0, target.width(), target.height());
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear comes before this exit, so without a vertex array the target is still left
    // transparent rather than holding the last picture.
    if (!noAttributes_.valid()) return;
    // Zero means not queried yet; the query needs a current context, so it waits until the first
    // run.
    if (pointSizeLimit_ <= 0.0f) pointSizeLimit_ = queryPointSizeLimit();
    // With a margin of 40 the largest point is 81 pixels: a limit of 64 gives squares, a limit of
    // 256 gives points.
    const bool quads = scatterNeedsQuads(pointSizeLimit_, margin);
    drewQuads_ = quads;

    bool prepared[2] = {false, false};
    // Kept outside the loop because prepare fills each list once, while the units are bound again
    // for every draw.
    ffglex::TextureUnitList textures[2];
    ffglex::ScopedVAOBinding boundArray(noAttributes_.id());
    ffglex::ScopedOverBlending blending;
    ffglex::ScopedProgramPointSize pointSizes;
    for (const ScatterDraw& draw : draws) {
        ffglex::Program* program = draw.count() > 0 ? programFor(draw.computed, quads, sources, labels) : nullptr;
        // An empty draw or a failed program skips just this draw; the later ones keep their order.
        if (!program) continue;
        const int variant = draw.computed ? 1 : 0;
        if (!prepared[variant]) {
            prepare(*program, textures[variant]);
            sendScatterMargin(*program, margin);
            prepared[variant] = true;
        }
        sendScatterDraw(*program, draw);
        ffglex::ScopedShaderBinding boundProgram(program->id());
        ffglex::ScopedTextureUnits boundTextures(textures[variant]);
        // Six vertices make one record's two triangles, so 4 columns by 3 rows take 72 vertices
        // here and 12 as points.
        if (quads)
            glDrawArrays(GL_TRIANGLES, 0, 6 * draw.count());
        else
            glDrawArrays(GL_POINTS, 0, draw.count());
    }
}

void ScatterPass::release() {
    for (auto& byShape : variants_)
        for (Variant& variant : byShape) {
            variant.program.release();
            variant.failed = false;
        }
    noAttributes_.reset();
    // Makes the next run query again, since another context may have a different limit.
    pointSizeLimit_ = 0.0f;
    drewQuads_ = false;
}

}  // namespace fx
