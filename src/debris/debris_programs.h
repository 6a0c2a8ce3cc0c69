// The three debris programs (simulation, atlas, composite), built together on first need.
// A failed build releases all three and is remembered until `release`, so a broken
// program is not compiled again every frame.
#pragma once

#include "ffgl/program.h"

namespace fx::debris {

// The fragment texts of the three programs; the vertex stage is the pass-through one.
struct DebrisShaderTexts {
    const char* simulation;
    const char* atlas;
    const char* render;
};

// The texts built into the library.
DebrisShaderTexts builtInDebrisShaders();

class DebrisPrograms {
public:
    explicit DebrisPrograms(DebrisShaderTexts texts = builtInDebrisShaders()) : texts_(texts) {}

    // True when all three are built; builds them unless a build failed before.
    bool ensure();
    // Frees the programs and forgets a failed build.
    void release();

    bool valid() const { return simulation_.valid() && atlas_.valid() && render_.valid(); }
    bool failed() const { return failed_; }
    ffglex::Program& simulation() { return simulation_; }
    ffglex::Program& atlas() { return atlas_; }
    ffglex::Program& render() { return render_; }

private:
    DebrisShaderTexts texts_;
    ffglex::Program simulation_;
    ffglex::Program atlas_;
    ffglex::Program render_;
    bool failed_ = false;
};

}  // namespace fx::debris
