// The module's own defaults for a few parameters, by name, in place of the plug-in's: a
// filter in OBS usually sits on an opaque camera or clip, where the plug-in's defaults
// (made for a performer keyed out with alpha) make the whole picture body. With these, the
// person stays fully visible (Keep 1: the picture undimmed, opaque) and embers rise only
// where something moves (Body_Emit 0). Names the plug-in lacks are ignored.
#pragma once

namespace fxobs {

struct DefaultOverride {
    const char* parameter;
    float value;
};

inline constexpr DefaultOverride kOpaqueSourceDefaults[] = {
    {"Body_Emit", 0.0f},
    {"Keep", 1.0f},
};

}  // namespace fxobs
