// Every render target of one FXBase instance, with the sizes they were made at and the
// rules for (re)making them on demand. Shared targets come from the shared cache.
#pragma once

#include "ffgl/ping_pong.h"
#include "ffgl/render_target.h"
#include "framework/echo_ring.h"
#include "framework/shared_target_cache.h"
#include "framework/size_rules.h"

#include <initializer_list>

namespace fx {

// Clears targets to (0, 0, 0, 0); the framebuffers and viewport from before come back.
void clearTargets(std::initializer_list<const ffglex::RenderTarget*> targets);

struct FrameTargets {
    // The field grid.
    ffglex::RenderTarget maskFieldRaw;
    ffglex::PingPong maskField;
    ffglex::PingPong motionField;
    ffglex::PingPong physVTex;   // flips together with physField
    ffglex::PingPong physField;  // its warm-up counter serves both physics pairs
    ffglex::RenderTarget inertiaField;
    ffglex::RenderTarget fieldSlopes;      // the 3D looks' field slopes, made on first need
    ffglex::RenderTarget fieldSlopesMask;
    ffglex::RenderTarget fieldBlurPairs;
    Size fieldSize;

    // The stabilised input and the motion history at the stab size.
    ffglex::PingPong stabTex;
    ffglex::PingPong revealField;
    Size stabSize;

    EchoRing echo;

    // The pre-pass table, shared with the other instances in this context: each frame's
    // pre pass writes every cell that frame reads. Not freed and made again per instance,
    // as the fixed table is large.
    SharedTargetRef preTex;
    Size preSize;

    // The scatter pass's records over transparent, at the scaled size and a margin.
    ffglex::RenderTarget scatterTex;
    Size scatterSize;

    ffglex::PingPong stateTex;
    Size stateSize;

    SharedTargetRef scaledTex;
    SharedTargetRef fxTex;
    Size scaledSize;

    // Whether made targets are labelled for a frame capture (set at Init).
    ffglex::DebugLabels labels;

    // Re-creates the field targets when the size changed or one is missing; clears the
    // motion and physics pairs and restarts their warm-ups. False when a creation failed;
    // `recreated` tells whether anything was made.
    bool allocateFields(Size size, bool motion, bool genericInertia, bool* recreated);
    // Makes the field slopes targets (fieldSlopesSize) when missing. True when all exist.
    bool ensureFieldSlopes();

    // Makes the stab pair at this size when needed (releasing the reveal pair with it).
    // True when both stab targets exist.
    bool ensureStab(Size size);
    // Makes the reveal pair at the stab size when missing. True when it exists.
    bool ensureReveal();
    bool ensurePre(Size size, GLenum format);
    bool ensureScatter(Size size);
    // Re-creates and clears the state pair on a size change.
    bool ensureState(Size size, bool* recreated);

    // Releases everything and forgets every size and the echo history (on Clean).
    void release();
};

}  // namespace fx
