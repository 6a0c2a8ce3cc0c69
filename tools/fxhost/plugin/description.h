// What a plug-in tells a host about itself through plugMain: the description record, the
// extended record, capabilities and the parameter list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fxhost {

class Host;
class Plugin;

struct ParameterElement {
    std::string label;
    float value = 0;
};

struct ParameterInfo {
    std::uint32_t index = 0;
    std::string name;
    std::string displayName;  // code 51; needs an instance, empty until asked
    std::uint32_t type = 0;
    float defaultValue = 0;
    std::string defaultText;  // text kinds answer their default as text
    bool hasRange = false;    // GET_RANGE answered
    float min = 0;
    float max = 1;
    std::vector<ParameterElement> elements;  // option labels and values
};

struct Capability {
    std::uint32_t code = 0;
    std::string name;
    std::uint32_t answer = 0;
};

struct PluginDescription {
    std::uint32_t apiMajor = 0;
    std::uint32_t apiMinor = 0;
    std::string uniqueId;  // the 4-byte field, up to its first NUL
    std::string name;      // the 16-byte field, up to its first NUL
    std::uint32_t type = 0;
    bool hasExtendedInfo = false;
    std::uint32_t versionMajor = 0;
    std::uint32_t versionMinor = 0;
    std::string about;
    std::string description;
    std::vector<Capability> capabilities;
    std::vector<ParameterInfo> parameters;
};

// GET_INFO, INITIALISE_V2, GET_EXTENDED_INFO, capabilities, then every parameter's name,
// type, default, range and, for options, elements. Throws HostError when the plug-in has
// no description record or refuses to initialise.
PluginDescription queryDescription(Host& host);
// The same calls straight to plugMain, with no GL context and no state checks: a plug-in
// describes itself without GL.
PluginDescription queryDescription(const Plugin& plugin);

// Fills the display names of every parameter through GET_PARAM_DISPLAY_NAME.
void queryDisplayNames(Host& host, void* instance, PluginDescription& description);

// Human-readable, several lines.
std::string formatDescription(const PluginDescription& description);

// Finds a parameter by name, taking blanks and underscores alike and ignoring case;
// display names match too. Null when none does.
const ParameterInfo* findParameter(const PluginDescription& description, std::string_view name);

// Names compare equal when they differ only in case and in blanks versus underscores.
bool sameName(std::string_view a, std::string_view b);

// Whether a parameter of this FFGL type carries text (text, file) rather than a number.
bool isTextType(std::uint32_t type);

// "ranged", "option", ... for a type code.
std::string parameterTypeName(std::uint32_t type);

}  // namespace fxhost
