// The starting values of the editors' descriptions (Kdenlive's effect, Shotcut's filter).
// An editor's clip is nearly always opaque, where the plug-in's defaults (made for a
// performer keyed out with alpha) make the whole frame body: the descriptions start the
// effect at the opaque-source values instead, as the OBS filter does. The module itself
// keeps the plug-in's defaults for hosts that read no description (FFmpeg, GStreamer, melt).
#pragma once

#include "fxhost/plugin/description.h"
#include "fxhost/plugin/opaque_defaults.h"

namespace fxbridge {

// `description` with the opaque-source table's values as defaults, within each range.
inline fxhost::PluginDescription withOpaqueSourceDefaults(fxhost::PluginDescription description) {
    for (fxhost::ParameterInfo& p : description.parameters) p.defaultValue = fxhost::opaqueSourceDefault(p);
    return description;
}

}  // namespace fxbridge
