#include "analysis/analysis_values.h"

#include <algorithm>
#include <cmath>

namespace fx::analysis {

float perFrameFactor(float per60, float dt) { return std::pow(per60, 60.0f * dt); }

float stabilisationAmin(float edgeSmooth, float dt) { return 1.0f - perFrameFactor(0.9f * edgeSmooth, dt); }

float maskFieldAmin(float edgeSmooth, float dt) {
    return edgeSmooth > kEdgeSmoothOff ? stabilisationAmin(edgeSmooth, dt) : 1.0f;
}

bool stabilisationRuns(bool personScope, float edgeSmooth, bool revealOn) {
    return (personScope && edgeSmooth > kEdgeSmoothOff) || revealOn;
}

int maskModeFor(std::optional<float> maskSource, std::optional<float> scope) {
    if (scope && *scope < 0.5f) return 2;
    return maskSource ? static_cast<int>(std::lround(*maskSource)) : 0;
}

float motionDecay(float decayPer60, float dt) {
    return perFrameFactor(std::clamp(decayPer60, 0.0f, 0.999f), dt);
}

float revealThreshold(float sens) { return 0.14f - 0.11f * sens; }

bool inertiaFieldUsed(bool genericInertia, int scaledWidth, int scaledHeight) {
    const double pixels = static_cast<double>(scaledWidth) * static_cast<double>(scaledHeight);
    return genericInertia && pixels > 4000000.0;
}

bool inertiaLowpassRuns(bool genericInertia, int scaledWidth, int scaledHeight, float inertia) {
    return inertiaFieldUsed(genericInertia, scaledWidth, scaledHeight) && inertia > 0.0f;
}

}  // namespace fx::analysis
