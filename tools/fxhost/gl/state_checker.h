// Checks, after a call into the plug-in, that the GL state is what a host expects back:
// the plug-in's side of the contract (no program, unit 0 active, no texture on any unit
// and target and no sampler on any unit, no buffers, vertex array 0, default blending,
// depth, culling, polygon mode and colour mask) and the host's own framebuffer bindings
// and viewport as at the call.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "fxhost/gl/gl.h"

namespace fxhost {

// What the host had bound when it made the call.
struct HostBindings {
    GLint drawFramebuffer = 0;
    GLint readFramebuffer = 0;
    std::array<GLint, 4> viewport{};

    static HostBindings current();
};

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
    void checkTextureUnits(const std::string& call);
    void checkHostBindings(const std::string& call, const HostBindings& expected);
    void record(const std::string& call, std::string state);

    GLint textureUnits_ = 0;
    std::vector<GlStateViolation> violations_;
};

// "after PROCESS_OPENGL: program 3 bound (expected 0)"
std::string describeViolation(const GlStateViolation& violation);

}  // namespace fxhost
