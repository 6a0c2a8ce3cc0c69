// A Kdenlive effect description for a frei0r module that carries an FFGL effect: Kdenlive
// builds plain 0..1 sliders from a module's own metadata; this description gives it the
// parameters' own ranges and the option lists as lists. Written from the plug-in's
// description, with the bridge's parameter mapping, for ~/.local/share/kdenlive/effects/;
// the sliders start at the opaque-source values (frei0r/editor_defaults.h).
#pragma once

#include <string>

#include "fxhost/plugin/description.h"

namespace fxbridge {

// `tag` is MLT's service name, "frei0r." and the module's file name ("frei0r.zir_evarodive").
std::string kdenliveEffect(const fxhost::PluginDescription& description, const std::string& tag);

}  // namespace fxbridge
