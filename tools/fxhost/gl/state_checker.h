// Checks, after a call into the plug-in, that the GL state is what a host expects back:
// every checked item of the GL state table (state_items.h) as the host handed it over,
// which is FFGL's defaults (no program, unit 0 active, no texture on any unit and target
// and no sampler on any unit, no buffers, vertex array 0, default blending, depth,
// culling, scissor, polygon mode, masks and pixel store) and the host's own framebuffer
// bindings and viewport as at the call.
#pragma once

#include <string>
#include <vector>

#include "fxhost/gl/state_items.h"

namespace fxhost {

struct GlStateViolation {
    std::string call;   // "PROCESS_OPENGL"
    std::string state;  // "texture 3 bound to GL_TEXTURE_2D on unit 5", "GL error: ..."
};

class GlStateChecker {
public:
    // Needs the context current; the checker belongs to that context.
    GlStateChecker();

    // Records every difference from the contract as a violation of `call`, then puts
    // that piece of state back, so each violation is charged to the call that caused it.
    // Whatever the checker changes while looking (the active unit) it restores.
    void check(const std::string& call, const HostBindings& expected);
    // Records a GL error the context reported while `call` ran.
    void recordGlError(const std::string& call, const std::string& message);

    const std::vector<GlStateViolation>& violations() const { return violations_; }
    void clear() { violations_.clear(); }

private:
    void record(const std::string& call, std::string state);

    GLint textureUnits_ = 0;
    std::vector<GlStateViolation> violations_;
};

// "after PROCESS_OPENGL: program 3 bound (expected 0)"
std::string describeViolation(const GlStateViolation& violation);

}  // namespace fxhost
