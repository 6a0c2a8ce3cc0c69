// Presets: a look saved as parameter values by name, in a flat JSON object such as
// {"Density": 0.9, "Mask Mode": "Alpha"}. Numbers for values, option labels as strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fxhost/plugin/description.h"

namespace fxhost {

struct PresetEntry {
    std::string name;
    std::string value;  // the number as written, or the string's text
};

// Parses a preset's text (after a UTF-8 byte-order mark, if it has one); throws HostError
// naming the line for anything that is not one flat JSON object of names to numbers or strings.
std::vector<PresetEntry> parsePreset(const std::string& text);

// The preset's text, one entry a line.
std::string formatPreset(const std::vector<PresetEntry>& entries);

// The entries of a plug-in's current values, by parameter name (options by label; text
// parameters are left out). `values` holds one value per parameter, by index.
std::vector<PresetEntry> presetEntries(const PluginDescription& description, const std::vector<float>& values);

// A preset file larger than this is refused unread; warnings past the count are summed up.
constexpr std::size_t kMaxPresetBytes = 1024 * 1024;
constexpr int kMaxPresetWarnings = 10;

struct ResolvedPreset {
    std::vector<std::pair<std::uint32_t, float>> values;  // parameter index, value
    std::vector<std::string> warnings;  // one per skipped entry, then "and N more entries skipped"
    // The same entries' reasons alone ("unknown parameter 'Colour'", then "and N more"),
    // for a program that refuses such a preset rather than skipping entries.
    std::vector<std::string> problems;
};

// Matches entries to the plug-in's parameters; an unknown name or a value the parameter
// does not take is skipped with a warning (the first kMaxPresetWarnings of them). The live
// preview skips them, as the user sees every value; the renderer refuses the preset.
ResolvedPreset resolvePreset(const std::vector<PresetEntry>& entries, const PluginDescription& description);

// Throw HostError when the file cannot be read or written, is larger than kMaxPresetBytes
// or is not a preset. The file is written whole or not at all (see writeWholeFile).
std::vector<PresetEntry> readPresetFile(const std::string& path);
void writePresetFile(const std::string& path, const std::vector<PresetEntry>& entries);

}  // namespace fxhost
