// A Shotcut filter description for a frei0r module that carries an FFGL effect: Shotcut
// lists a filter only when it has a QML description of it, a folder holding meta.qml (the
// Metadata object: name, MLT service, the sliders that take keyframes) and ui.qml (the
// controls). Written from the plug-in's description, with the bridge's parameter mapping:
// sliders in the parameters' own units, option lists as combo boxes, switches as check
// boxes, each setting the MLT filter's property of the parameter's name to its 0..1 value,
// starting at the opaque-source values (frei0r/editor_defaults.h).
#pragma once

#include <string>

#include "fxhost/plugin/description.h"

namespace fxbridge {

struct ShotcutFilter {
    std::string meta;  // meta.qml
    std::string ui;    // ui.qml
};

// `service` is MLT's service name, "frei0r." and the module's file name ("frei0r.zir_evarodive").
ShotcutFilter shotcutFilter(const fxhost::PluginDescription& description, const std::string& service);

// Text as a QML string literal in double quotes.
std::string qmlString(const std::string& text);

}  // namespace fxbridge
