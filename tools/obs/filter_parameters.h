// The plug-in's parameters as OBS properties and settings, from its description alone:
// a ranged parameter is a float slider over its own range (in decimal steps that hold its
// default and every multiple of 0.1), an option list a list of its labels (the setting is
// the label's position), a boolean a checkbox, an event a button. Text, file and buffer
// kinds are left out. Settings are keyed by parameter name.
#pragma once

#include <obs-module.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fxhost/plugin/description.h"

namespace fxobs {

enum class Control { Slider, List, Checkbox, Button };

struct FilterParameter {
    fxhost::ParameterInfo ffgl;
    Control control = Control::Slider;
    std::string label;        // the display name, or the name with blanks for underscores
    float defaultValue = 0;   // FFGL value: the plug-in's, or the module's own for opaque sources
};

// The parameters OBS shows, with the module's opaque-source defaults applied.
std::vector<FilterParameter> filterParameters(const fxhost::PluginDescription& description);

// `clicked` receives `data` for an event's button.
void addProperties(obs_properties_t* properties, const std::vector<FilterParameter>& parameters,
                   obs_property_clicked_t clicked, void* data);
void setDefaults(obs_data_t* settings, const std::vector<FilterParameter>& parameters);
// The FFGL value of each parameter in `settings`, in order (events 0).
std::vector<float> settingValues(obs_data_t* settings, const std::vector<FilterParameter>& parameters);

}  // namespace fxobs
