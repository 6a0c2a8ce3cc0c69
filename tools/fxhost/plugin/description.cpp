#include "fxhost/plugin/description.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <iterator>
#include <sstream>

#include "ffgl/abi.h"
#include "fxhost/plugin/host.h"
#include "fxhost/host_error.h"
#include "fxhost/plugin/plugin.h"

namespace fxhost {
namespace {

struct CapabilityName {
    std::uint32_t code;
    const char* name;
};
constexpr CapabilityName kCapabilityNames[] = {
    {ffgl::kCapSetTime, "set time"},
    {ffgl::kCapMinInputFrames, "minimum inputs"},
    {ffgl::kCapMaxInputFrames, "maximum inputs"},
    {ffgl::kCapTopLeftTextureOrientation, "top-left texture orientation"},
};

struct TypeName {
    std::uint32_t type;
    const char* name;
};
constexpr TypeName kTypeNames[] = {
    {0, "boolean"}, {1, "event"}, {2, "red"}, {3, "green"}, {4, "blue"}, {5, "x position"},
    {6, "y position"}, {10, "ranged"}, {11, "option"}, {12, "buffer"}, {13, "integer"}, {14, "file"},
    {100, "text"}, {200, "hue"}, {201, "saturation"}, {202, "brightness"}, {203, "alpha"},
};

// More than this is taken for garbage, not a list to walk.
constexpr std::uint32_t kMaxListLength = 4096;

// A count the plug-in answered, or 0 when it failed.
std::uint32_t listLength(std::uint32_t answer, const char* what) {
    if (answer == ffgl::kFail) return 0;
    if (answer > kMaxListLength) throw HostError("the plug-in reports " + std::to_string(answer) + " " + what);
    return answer;
}

std::string fixedField(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

std::string textAt(const void* pointer) { return pointer ? static_cast<const char*>(pointer) : ""; }

std::string normalisedName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) out += c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// One plugMain call without an instance.
using PluginCall = std::function<FFMixed(std::uint32_t, FFMixed)>;

ParameterInfo queryParameter(const PluginCall& call, std::uint32_t index) {
    ParameterInfo p;
    p.index = index;
    p.name = textAt(call(ffgl::kGetParameterName, ffgl::mixedUInt(index)).PointerValue);
    p.type = call(ffgl::kGetParameterType, ffgl::mixedUInt(index)).UIntValue;
    const FFMixed defaultValue = call(ffgl::kGetParameterDefault, ffgl::mixedUInt(index));
    if (isTextType(p.type))
        p.defaultText = textAt(defaultValue.PointerValue);
    else
        p.defaultValue = ffgl::bitsToFloat(defaultValue.UIntValue);
    GetRangeStruct range{index, {0, 0}};
    if (call(ffgl::kGetRange, ffgl::mixedPointer(&range)).UIntValue == ffgl::kSuccess) {
        p.hasRange = true;
        p.min = range.range.min;
        p.max = range.range.max;
    }
    if (p.type == ffgl::kTypeOption) {
        const std::uint32_t count = listLength(call(ffgl::kGetNumParameterElements, ffgl::mixedUInt(index)).UIntValue, "option labels");
        for (std::uint32_t e = 0; e < count; ++e) {
            const GetParameterElementNameStruct element{index, e};
            ParameterElement item;
            item.label = textAt(call(ffgl::kGetParameterElementName, ffgl::mixedPointer(&element)).PointerValue);
            item.value = ffgl::bitsToFloat(call(ffgl::kGetParameterElementValue, ffgl::mixedPointer(&element)).UIntValue);
            p.elements.push_back(item);
        }
    }
    return p;
}

std::string pluginTypeName(std::uint32_t type) {
    constexpr const char* kNames[] = {"effect", "source", "mixer"};
    return type < std::size(kNames) ? kNames[type] : "type " + std::to_string(type);
}

std::string number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

std::string parameterTypeName(std::uint32_t type) {
    for (const TypeName& t : kTypeNames)
        if (t.type == type) return t.name;
    return "type " + std::to_string(type);
}

namespace {

PluginDescription queryDescriptionWith(const PluginCall& call) {
    const auto* info = static_cast<const PluginInfoStruct*>(call(ffgl::kGetInfo, ffgl::mixedUInt(0)).PointerValue);
    if (!info) throw HostError("the plug-in gives no description record (GET_INFO failed)");
    PluginDescription d;
    d.apiMajor = info->APIMajorVersion;
    d.apiMinor = info->APIMinorVersion;
    d.uniqueId = fixedField(info->PluginUniqueID, sizeof info->PluginUniqueID);
    d.name = fixedField(info->PluginName, sizeof info->PluginName);
    d.type = info->PluginType;

    if (call(ffgl::kInitialiseV2, ffgl::mixedUInt(0)).UIntValue != ffgl::kSuccess) throw HostError("the plug-in refused to initialise (INITIALISE_V2 failed)");

    if (const auto* ext = static_cast<const PluginExtendedInfoStruct*>(call(ffgl::kGetExtendedInfo, ffgl::mixedUInt(0)).PointerValue)) {
        d.hasExtendedInfo = true;
        d.versionMajor = ext->PluginMajorVersion;
        d.versionMinor = ext->PluginMinorVersion;
        d.description = textAt(ext->Description);
        d.about = textAt(ext->About);
    }
    for (const CapabilityName& c : kCapabilityNames)
        d.capabilities.push_back({c.code, c.name, call(ffgl::kGetPluginCaps, ffgl::mixedUInt(c.code)).UIntValue});

    const std::uint32_t count = listLength(call(ffgl::kGetNumParameters, ffgl::mixedUInt(0)).UIntValue, "parameters");
    for (std::uint32_t i = 0; i < count; ++i) d.parameters.push_back(queryParameter(call, i));
    return d;
}

}  // namespace

PluginDescription queryDescription(Host& host) {
    return queryDescriptionWith([&host](std::uint32_t code, FFMixed input) { return host.call(code, input); });
}

PluginDescription queryDescription(const Plugin& plugin) {
    return queryDescriptionWith(
        [&plugin](std::uint32_t code, FFMixed input) { return plugin.call(code, input, nullptr); });
}

void queryDisplayNames(Host& host, void* instance, PluginDescription& description) {
    for (ParameterInfo& p : description.parameters) {
        char buffer[256] = {};
        GetParamDisplayNameStruct request{p.index, {buffer, sizeof buffer - 1}};
        if (host.callPointer(ffgl::kGetParamDisplayName, &request, instance) == ffgl::kSuccess)
            p.displayName = buffer;
    }
}

std::string formatDescription(const PluginDescription& d) {
    std::ostringstream out;
    out << '"' << d.name << "\"  ID \"" << d.uniqueId << "\"  " << pluginTypeName(d.type) << "  FFGL "
        << d.apiMajor << '.' << d.apiMinor;
    if (d.hasExtendedInfo) out << "  version " << d.versionMajor << '.' << d.versionMinor;
    out << '\n';
    if (d.hasExtendedInfo) out << "description: \"" << d.description << "\"\nabout: \"" << d.about << "\"\n";
    out << "capabilities:";
    for (const Capability& c : d.capabilities) out << "  " << c.name << ' ' << c.answer;
    out << "\nparameters: " << d.parameters.size() << '\n';
    for (const ParameterInfo& p : d.parameters) {
        out << "  " << p.index << "  \"" << p.name << '"';
        if (!p.displayName.empty() && p.displayName != p.name) out << " (shown as \"" << p.displayName << "\")";
        out << "  " << parameterTypeName(p.type) << "  default ";
        if (isTextType(p.type))
            out << '"' << p.defaultText << '"';
        else
            out << number(p.defaultValue);
        if (p.hasRange) out << "  range " << number(p.min) << ".." << number(p.max);
        for (const ParameterElement& e : p.elements) out << "\n      " << number(e.value) << " = \"" << e.label << '"';
        out << '\n';
    }
    return out.str();
}

bool sameName(std::string_view a, std::string_view b) { return normalisedName(a) == normalisedName(b); }

bool isTextType(std::uint32_t type) {
    constexpr std::uint32_t kTypeFile = 14;
    return type == ffgl::kTypeText || type == kTypeFile;
}

const ParameterInfo* findParameter(const PluginDescription& description, std::string_view name) {
    for (const ParameterInfo& p : description.parameters)
        if (sameName(p.name, name) || (!p.displayName.empty() && sameName(p.displayName, name))) return &p;
    return nullptr;
}

}  // namespace fxhost
