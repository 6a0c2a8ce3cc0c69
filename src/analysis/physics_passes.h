// Body physics and the inertia low-pass, on the field grid. A run without a compiled
// program or valid targets draws nothing and flips nothing.
#pragma once

#include "analysis/analysis_program.h"
#include "ffgl/multi_target_pass.h"
#include "ffgl/ping_pong.h"
#include "ffgl/quad.h"
#include "ffgl/render_target.h"

#include <string>

namespace fx::analysis {

struct PhysicsUniforms {
    Vec2 fieldTexel;
    float dt = 1.0f / 60.0f;  // this frame's clamped interval (updated just before)
    float inertia = 1.0f;     // "Inertia"
};

// Which taps the physics program reads: the signal pass's, or the mask field and last
// frame's targets themselves (the reference).
enum class PhysicsTaps { Signal, Field };

// How far the signal pass's grid reaches beyond the field grid on every side: the window's
// taps reach 3 texels out and a filtered read one more.
constexpr int kSignalPad = 4;

// The physics program's text: taps from the signal pass (`signalTaps`) or from the mask
// field and last frame's targets; and the signal pass's text.
std::string bodyPhysicsText(bool signalTaps);
std::string bodyPhysicsSignalText();
std::string bodyPhysicsWindowText();

// Optical-flow body velocity and the damped spring it drives, drawn once into two
// targets: physV.older() (spring velocity, signal memory) and phys.older() (body
// velocity, displacement). The two pairs act as one: both are flipped after the draw,
// so their indices stay equal, and both are counted;
// `warm` comes from `phys`, whose counter is the shared one. Restarting the warm-up (at
// allocation) is the caller's. First a signal pass stores, on the field grid grown by
// kSignalPad, the signal's differences (RGBA32F) and the neighbours' velocity and mask
// (RGBA16F), so each window tap reads one texel instead of six and each of the 8
// neighbours one instead of two. Then a window pass solves the windows of four texels 3
// apart at once, whose 4 x 25 taps are 49 distinct ones (into three RGBA32F targets of a
// quarter of the grid), and the physics reads its texel's flow there.
class BodyPhysicsPass {
public:
    bool compile(const ffglex::DebugLabels& labels = {});
    void release();
    bool valid() const {
        return fieldTaps_.valid() && signalTaps_.valid() && signalPass_.valid() && windowPass_.valid() &&
               nearest_.valid();
    }

    // Reads the newest mask field (unit 0), phys.newest() (unit 1), physV.newest()
    // (unit 2), and the signal and window passes' targets (units 3 to 6).
    void run(ffglex::PingPong& physV, ffglex::PingPong& phys, GLuint maskField, const PhysicsUniforms& uniforms,
             const ffglex::Quad& quad, PhysicsTaps taps = PhysicsTaps::Signal);

private:
    // The signal pass's targets for a grid of this size; false when they cannot be made
    // (the field taps then serve).
    bool signalReady(int width, int height);
    // Sets the uniforms of the program that draws and draws it.
    bool draw(ffglex::PingPong& physV, ffglex::PingPong& phys, GLuint maskField, const PhysicsUniforms& uniforms,
              const ffglex::Quad& quad, PhysicsTaps taps);
    // Sets `signalTexel`, one texel of the signal pass's (padded) grid.
    void setSignalTexel(ffglex::Program& program) const;
    // The signal pass, then the window pass on its differences.
    bool drawSignal(GLuint maskField, GLuint lastVelocity, GLuint lastSpring, const PhysicsUniforms& uniforms,
                    const ffglex::Quad& quad);

    AnalysisProgram fieldTaps_;   // every tap from the mask field and last frame's targets
    AnalysisProgram signalTaps_;  // flows from the window pass, neighbours from the signal pass
    AnalysisProgram signalPass_;
    AnalysisProgram windowPass_;
    ffglex::RenderTarget signal_;      // differences, RGBA32F
    ffglex::RenderTarget neighbours_;  // velocity and mask, RGBA16F
    ffglex::RenderTarget window_[3];   // flows of sub-texels 0-1 and 2-3, traces; RGBA32F
    ffglex::MultiTargetPass output_;
    ffglex::Sampler nearest_;  // for the reads of whole texels
    ffglex::DebugLabels labels_;  // for the targets made on first run
};

// The spring displacement low-passed once per frame for large outputs (nine taps on a
// golden-angle spiral), so the main pass need not do it per pixel.
class InertiaLowpassPass {
public:
    bool compile(const ffglex::DebugLabels& labels = {});
    void release() { program_.release(); }
    bool valid() const { return program_.valid(); }

    // Reads this frame's physField (unit 0), writes `inertiaField`. aspYX: viewport height
    // / max(width, 1).
    void run(const ffglex::RenderTarget& inertiaField, GLuint physField, float aspYX, const ffglex::Quad& quad);

private:
    AnalysisProgram program_;
};

}  // namespace fx::analysis
