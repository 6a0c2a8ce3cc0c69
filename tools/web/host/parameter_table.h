// The plug-in's parameters as the page sees them (sliders, options by index, toggles,
// events, each in its own range) and the values the host has sent, by parameter index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fxhost/plugin/description.h"
#include "fxhost/plugin/preset.h"

namespace fxweb {

// Why a value was refused.
enum class SetError { None, UnknownName, BadValue };

class ParameterTable {
public:
    // The numeric parameters of the description (text ones are left out).
    explicit ParameterTable(fxhost::PluginDescription description);

    // [{"name", "label", "kind", "min", "max", "defaultValue", "options"?}, ...]
    std::string describeJson() const;

    // The plug-in's value for a page value: clamped into the range, an option index
    // rounded to its element, a toggle to 0 or 1. BadValue for NaN.
    SetError valueFor(const std::string& name, double pageValue, std::pair<std::uint32_t, float>* change) const;
    // An option by label (blanks and underscores alike, any case), or a number as text.
    SetError valueFor(const std::string& name, const std::string& text, std::pair<std::uint32_t, float>* change) const;

    // The page value of what was last sent; nothing for an unknown name.
    std::optional<double> pageValue(const std::string& name) const;

    // Every parameter's default; with `opaqueSource`, the toolkit's starting values for
    // opaque sources in place of the plug-in's where it has those parameters.
    std::vector<std::pair<std::uint32_t, float>> defaults(bool opaqueSource) const;

    // Remembers a value the plug-in was sent.
    void note(const std::pair<std::uint32_t, float>& change);

    // The current values as a preset's text, and a preset's text resolved against the
    // parameters (warnings for what is skipped); throws HostError for a text that is no
    // flat JSON object.
    std::string presetJson() const;
    fxhost::ResolvedPreset resolvePreset(const std::string& text) const;

    fxhost::PluginDescription& description() { return description_; }

private:
    const fxhost::ParameterInfo* numeric(const std::string& name) const;

    fxhost::PluginDescription description_;
    std::vector<float> values_;  // by parameter index
};

}  // namespace fxweb
