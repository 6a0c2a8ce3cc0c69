// Starting values for a few parameters, by name, in place of the plug-in's, for hosts
// whose sources are usually opaque (an OBS camera, an editor's clip, a web camera): there
// the plug-in's defaults (made for a performer keyed out with alpha) make the whole
// picture body. With these, the person stays fully visible (Keep 1: the picture undimmed,
// opaque) and embers rise only where something moves (Body_Emit 0). Names the plug-in
// lacks are ignored.
#pragma once

#include <algorithm>

#include "fxhost/plugin/description.h"

namespace fxhost {

struct DefaultOverride {
    const char* parameter;
    float value;
};

inline constexpr DefaultOverride kOpaqueSourceDefaults[] = {
    {"Body_Emit", 0.0f},
    {"Keep", 1.0f},
};

// `p`'s starting value for an opaque source: the table's, within p's range, or the
// plug-in's own.
inline float opaqueSourceDefault(const ParameterInfo& p) {
    for (const DefaultOverride& o : kOpaqueSourceDefaults)
        if (sameName(o.parameter, p.name)) return std::clamp(o.value, std::min(p.min, p.max), std::max(p.min, p.max));
    return p.defaultValue;
}

}  // namespace fxhost
