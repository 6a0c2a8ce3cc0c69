// The line a host program shows about an effect (GStreamer's element description,
// Kdenlive's effect description): the plug-in's description, else its about text, else
// its name. Never empty: GStreamer shows an empty one as "No details".
#pragma once

#include <string>

#include "fxhost/plugin/description.h"

namespace fxbridge {

inline std::string effectSummary(const fxhost::PluginDescription& description) {
    if (!description.description.empty()) return description.description;
    if (!description.about.empty()) return description.about;
    return description.name + ", an FFGL effect";
}

}  // namespace fxbridge
