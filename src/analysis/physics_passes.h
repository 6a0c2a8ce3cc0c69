// Body physics and the inertia low-pass, on the field grid. A run without a compiled
// program or valid targets draws nothing and flips nothing.
#pragma once

#include "analysis/analysis_program.h"
#include "ffgl/ping_pong.h"
#include "ffgl/quad.h"
#include "ffgl/render_target.h"
#include "ffgl/two_target_pass.h"

namespace fx::analysis {

struct PhysicsUniforms {
    Vec2 fieldTexel;
    float dt = 1.0f / 60.0f;  // this frame's clamped interval (updated just before)
    float inertia = 1.0f;     // "Inertia"
};

// Optical-flow body velocity and the damped spring it drives, drawn once into two
// targets: physV.older() (spring velocity, signal memory) and phys.older() (body
// velocity, displacement). The two pairs act as one: both are flipped after the draw,
// so their indices stay equal, and both are counted;
// `warm` comes from `phys`, whose counter is the shared one. Restarting the warm-up (at
// allocation) is the caller's.
class BodyPhysicsPass {
public:
    bool compile();
    void release() {
        program_.release();
        output_.release();
    }
    bool valid() const { return program_.valid(); }

    // Reads the newest mask field (unit 0), phys.newest() (unit 1), physV.newest()
    // (unit 2).
    void run(ffglex::PingPong& physV, ffglex::PingPong& phys, GLuint maskField, const PhysicsUniforms& uniforms,
             const ffglex::Quad& quad);

private:
    AnalysisProgram program_;
    ffglex::TwoTargetPass output_;
};

// The spring displacement low-passed once per frame for large outputs (nine taps on a
// golden-angle spiral), so the main pass need not do it per pixel.
class InertiaLowpassPass {
public:
    bool compile();
    void release() { program_.release(); }
    bool valid() const { return program_.valid(); }

    // Reads this frame's physField (unit 0), writes `inertiaField`. aspYX: viewport height
    // / max(width, 1).
    void run(const ffglex::RenderTarget& inertiaField, GLuint physField, float aspYX, const ffglex::Quad& quad);

private:
    AnalysisProgram program_;
};

}  // namespace fx::analysis
