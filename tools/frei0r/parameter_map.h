// How an FFGL parameter appears to a frei0r host: as a double in [0, 1]. A ranged parameter
// spreads 0..1 over its declared range; an option list picks label k of n at k / (n - 1);
// a boolean is on from 0.5. GStreamer limits doubles to 0..1, and MLT passes them raw, so
// values outside are clamped here.
#pragma once

#include <string>
#include <vector>

#include "fxhost/plugin/description.h"

namespace fxbridge {

struct BridgeParameter {
    fxhost::ParameterInfo ffgl;
    std::string explanation;  // the range, or the labels with their frei0r values
    double defaultValue = 0;  // in 0..1
};

// The parameters a frei0r host can set: every FFGL parameter that carries a number (text,
// file and buffer kinds have no frei0r double and are left out).
std::vector<BridgeParameter> bridgeParameters(const fxhost::PluginDescription& description);

// A frei0r value (any double; NaN counts as 0) as the value the plug-in expects.
float ffglValue(const fxhost::ParameterInfo& parameter, double frei0rValue);
// The frei0r value that stands for a value the plug-in declared (a default).
double frei0rValue(const fxhost::ParameterInfo& parameter, float ffglValue);

}  // namespace fxbridge
