// The scatter pass: an effect's per-cell records drawn where they are. Each draw is one
// call of points without vertex attributes, one point per record with its size from the
// vertex stage, into a target cleared transparent, with premultiplied "over" blending, so
// later records lie over earlier ones as the draws and their points come. The target
// holds the picture with a margin all round (points whose centre is off the target are
// dropped whole). Where the context's largest point is smaller than the largest record
// (twice the margin and a pixel), every record is drawn as a square of two triangles
// instead, in the same order: the same picture.
#pragma once

#include "ffgl/gl_objects.h"
#include "ffgl/pass.h"
#include "ffgl/program.h"
#include "ffgl/render_target.h"
#include "framework/scatter_draw.h"

#include <functional>
#include <string>
#include <vector>

namespace fx {

// The complete program texts: the vertex stages by [computed][quads] (records read from the
// table or computed beyond it; drawn as points or as squares of two triangles), and the one
// fragment stage.
struct ScatterSources {
    std::string vertex[2][2];
    std::string fragment;
};

class ScatterPass {
public:
    // Sets a program's uniforms and lists the textures it reads on their units.
    using Prepare = std::function<void(ffglex::Program&, ffglex::TextureUnitList&)>;

    // Clears `target`, then makes each draw. A program variant is compiled the first time a
    // draw needs it (a failure is not retried until `release`) and prepared once per run.
    // `margin` is the target's margin in pixels. The framebuffers and viewport from before
    // come back. `labels` names the programs it compiles.
    void run(const ScatterSources& sources, const std::vector<ScatterDraw>& draws, const ffglex::RenderTarget& target,
             int margin, const Prepare& prepare, const ffglex::DebugLabels& labels = {});
    // Frees the programs and the vertex array, and forgets compile failures and the
    // point-size limit.
    void release();
    // Whether the last run drew squares rather than points.
    bool drewQuads() const { return drewQuads_; }

private:
    struct Variant {
        ffglex::Program program;
        bool failed = false;
    };
    ffglex::Program* programFor(bool computed, bool quads, const ScatterSources& sources,
                                const ffglex::DebugLabels& labels);

    Variant variants_[2][2];  // by [computed][quads]
    ffglex::VertexArray noAttributes_;  // a core-profile draw needs a vertex array bound
    float pointSizeLimit_ = 0.0f;  // queried on the first run in the context
    bool drewQuads_ = false;
};

}  // namespace fx
