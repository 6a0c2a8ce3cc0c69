// The debris programs (simulation, atlas, the composite's tile reach, the composite in one
// variant per piece shape, and the composite's picture alone), built on first need: all
// but the variants with the variant of the first shape asked for, other variants when
// their shape is first asked for. A failed
// build releases them all and is remembered until `release`, so a broken program is not
// compiled again every frame.
#pragma once

#include "ffgl/program.h"

#include <array>

namespace fx::debris {

// The composite's variants: shapes 0 to 7, and 8 for any other value (Digital).
constexpr int kShapeVariants = 9;
int shapeVariant(int shape);

// The fragment texts of the four programs. The vertex stage is the pass-through one, but
// for the composite's piece variants, drawn tile by tile (debris_tiles_vertex.glsl).
struct DebrisShaderTexts {
    const char* simulation;
    const char* atlas;
    const char* render;
    const char* reach;
};

// The texts built into the library.
DebrisShaderTexts builtInDebrisShaders();

class DebrisPrograms {
public:
    explicit DebrisPrograms(DebrisShaderTexts texts = builtInDebrisShaders()) : texts_(texts) {}

    // True when the programs a step with this shape draws with are built; builds them
    // unless a build failed before.
    bool ensure(int shape, const ffglex::DebugLabels& labels = {});
    // Frees the programs and forgets a failed build.
    void release();

    bool valid(int shape) const {
        return simulation_.valid() && atlas_.valid() && reach_.valid() && picture_.valid() &&
               render_[shapeVariant(shape)].valid();
    }
    bool failed() const { return failed_; }
    ffglex::Program& simulation() { return simulation_; }
    ffglex::Program& atlas() { return atlas_; }
    ffglex::Program& render(int shape) { return render_[shapeVariant(shape)]; }
    ffglex::Program& reach() { return reach_; }
    // The composite without pieces: the picture, colour clamped to alpha.
    ffglex::Program& picture() { return picture_; }

private:
    DebrisShaderTexts texts_;
    ffglex::Program simulation_;
    ffglex::Program atlas_;
    std::array<ffglex::Program, kShapeVariants> render_;
    ffglex::Program reach_;
    ffglex::Program picture_;
    bool failed_ = false;
};

}  // namespace fx::debris
