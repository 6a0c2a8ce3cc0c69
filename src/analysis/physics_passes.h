// Body physics and the inertia low-pass, on the field grid. A run without a compiled
// program or valid targets draws nothing and flips nothing.
#pragma once

#include "analysis/analysis_program.h"
#include "ffgl/ping_pong.h"
#include "ffgl/quad.h"
#include "ffgl/render_target.h"
#include "ffgl/two_target_pass.h"

#include <string>

namespace fx::analysis {

struct PhysicsUniforms {
    Vec2 fieldTexel;
    float dt = 1.0f / 60.0f;  // this frame's clamped interval (updated just before)
    float inertia = 1.0f;     // "Inertia"
};

// The field grid split for the body physics: the interior, where the window's taps read
// the signal pass's differences, and the border band around it (bottom, top, left, right),
// where a tap's footprint can reach the clamp at the grid's edge and the taps read the
// mask field itself. A grid too small for an interior is all band.
constexpr int kPhysicsBorderBand = 4;  // texels; the taps reach 3.5 texels from their texel
struct PhysicsBoxes {
    ffglex::PixelBox interior;
    ffglex::PixelBox band[4];
};
PhysicsBoxes physicsBoxes(int width, int height);

// Which taps the physics program reads: the signal pass's differences inside and the
// mask field in the border band, or the mask field everywhere (the reference).
enum class PhysicsTaps { SignalInside, FieldEverywhere };

// The physics program's text: window taps from the signal pass (`signalTaps`) or from the
// mask field.
std::string bodyPhysicsText(bool signalTaps);

// Optical-flow body velocity and the damped spring it drives, drawn once into two
// targets: physV.older() (spring velocity, signal memory) and phys.older() (body
// velocity, displacement). The two pairs act as one: both are flipped after the draw,
// so their indices stay equal, and both are counted;
// `warm` comes from `phys`, whose counter is the shared one. Restarting the warm-up (at
// allocation) is the caller's. First a signal pass stores the signal's differences per
// texel (RGBA32F, a target of its own made at the grid's size) so that each of the 25
// window taps reads one texel instead of six.
class BodyPhysicsPass {
public:
    bool compile();
    void release();
    bool valid() const { return fieldTaps_.valid() && signalTaps_.valid() && signalPass_.valid(); }

    // Reads the newest mask field (unit 0), phys.newest() (unit 1), physV.newest()
    // (unit 2), and the signal differences (unit 3).
    void run(ffglex::PingPong& physV, ffglex::PingPong& phys, GLuint maskField, const PhysicsUniforms& uniforms,
             const ffglex::Quad& quad, PhysicsTaps taps = PhysicsTaps::SignalInside);

private:
    // The signal target at the grid's size; false when it cannot be made (the field taps
    // then serve everywhere).
    bool signalReady(int width, int height);
    bool draw(ffglex::PingPong& physV, ffglex::PingPong& phys, GLuint maskField, const ffglex::Quad& quad,
              PhysicsTaps taps);

    AnalysisProgram fieldTaps_;   // every tap from the mask field: the border band
    AnalysisProgram signalTaps_;  // taps from the signal differences: the interior
    AnalysisProgram signalPass_;
    ffglex::RenderTarget signal_;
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
