// The CPU-side values of the analysis passes: smoothing strengths, decays, thresholds and
// the switches that decide which passes run. Pure functions of parameter values and the
// frame interval.
#pragma once

#include <optional>

namespace fx::analysis {

// "Edge_Smooth" at or below this counts as off.
constexpr float kEdgeSmoothOff = 0.001f;

// A factor written per 1/60 s, turned into the factor for one frame of `dt` seconds.
float perFrameFactor(float per60, float dt);

// Smallest step of the input stabilisation towards the current frame:
// 1 - (0.9 e)^(60 dt), e being "Edge_Smooth".
float stabilisationAmin(float edgeSmooth, float dt);

// The same for the mask-field smoothing, which becomes a plain copy (1) when
// "Edge_Smooth" is off.
float maskFieldAmin(float edgeSmooth, float dt);

// Whether the input stabilisation runs this frame: for edge smoothing (person scope and
// "Edge_Smooth" on) or for the motion reveal.
bool stabilisationRuns(bool personScope, float edgeSmooth, bool revealOn);

// The mask mode from "Mask_Source" and "Scope" (each absent when the effect lacks it):
// 2 (full frame) when "Scope" is below 0.5, else "Mask_Source" rounded, else 0.
int maskModeFor(std::optional<float> maskSource, std::optional<float> scope);

// History kept per frame by the motion field and the reveal: the per-1/60 s "Motion_Decay"
// clamped to [0, 0.999], raised to 60 dt.
float motionDecay(float decayPer60, float dt);

// Change threshold of the reveal: 0.14 at "Motion_Sens" 0, 0.03 at 1.
float revealThreshold(float sens);

// Whether the main pass reads the inertia field rather than low-passing the physics
// itself: generic inertia and a scaled output above 4,000,000 pixels.
bool inertiaFieldUsed(bool genericInertia, int scaledWidth, int scaledHeight);

// Whether the once-per-frame inertia low-pass runs: the inertia field is used and
// "Inertia" is above 0.
bool inertiaLowpassRuns(bool genericInertia, int scaledWidth, int scaledHeight, float inertia);

}  // namespace fx::analysis
