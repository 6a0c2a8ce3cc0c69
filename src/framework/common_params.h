// The parameters every effect shows after its own: their rows as data, how they are
// appended, and the display names. (The frame pipeline reads them through FrameParams.)
#pragma once

#include "ffgl/params.h"

#include <string>

namespace fx {

// Appends the common parameters after the effect's own. The motion rows are added only
// when no parameter is named "Motion_Sens" yet, "Studio_3D" only with `studio3D`;
// `defaultMaskMode` (0 person by alpha, 1 person by luma key, 2 full frame) picks the
// defaults of "Scope" and "Mask_Source". Returns whether the motion rows were added.
bool appendCommonParams(ffglqs::ParamList& params, bool studio3D, int defaultMaskMode);

// "Edge_Smooth" is shown as "Edge Smooth": every "_" becomes a blank.
std::string displayNameFor(const std::string& name);

// Gives every parameter in the list its display name.
void applyDisplayNames(ffglqs::ParamList& params);

}  // namespace fx
