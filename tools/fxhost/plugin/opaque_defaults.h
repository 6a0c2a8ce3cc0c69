// Starting values for a few parameters, by name, in place of the plug-in's, for hosts
// whose sources are usually opaque (an OBS camera, an editor's clip, a web camera): there
// the plug-in's defaults (made for a performer keyed out with alpha) make the whole
// picture body. With these, the person stays fully visible (Keep 1: the picture undimmed,
// opaque) and embers rise only where something moves (Body_Emit 0). Names the plug-in
// lacks are ignored.
#pragma once

namespace fxhost {

struct DefaultOverride {
    const char* parameter;
    float value;
};

inline constexpr DefaultOverride kOpaqueSourceDefaults[] = {
    {"Body_Emit", 0.0f},
    {"Keep", 1.0f},
};

}  // namespace fxhost
