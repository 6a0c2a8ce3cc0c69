#include "frei0r/kdenlive_effect.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "frei0r/editor_defaults.h"
#include "frei0r/effect_summary.h"
#include "frei0r/parameter_map.h"

namespace fxbridge {
namespace {

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// The default as MLT gets it: the shortest text of the module's 0..1 default that still
// gives the plug-in its own default.
std::string defaultText(const BridgeParameter& p) {
    char text[32];
    for (int digits = 6; digits < 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, p.defaultValue);
        if (ffglValue(p.ffgl, std::strtod(text, nullptr)) == p.ffgl.defaultValue) return text;
    }
    std::snprintf(text, sizeof text, "%.17g", p.defaultValue);
    return text;
}

// Names are shown with blanks, as FFGL hosts show them.
std::string shown(const fxhost::ParameterInfo& p) {
    std::string name = p.displayName.empty() ? p.name : p.displayName;
    for (char& c : name) c = c == '_' ? ' ' : c;
    return name;
}

bool inOwnUnits(const fxhost::ParameterInfo& p) { return p.min == 0 && p.max > 0; }

// Kdenlive's lists, as in its own descriptions: the values in `paramlist`, the default one
// of them, written the same way.
void writeList(std::ostream& out, const BridgeParameter& p) {
    std::string values, labels, defaultValue;
    for (std::size_t k = 0; k < p.ffgl.elements.size(); ++k) {
        const double value = frei0rValue(p.ffgl, p.ffgl.elements[k].value);
        values += (k ? ";" : "") + number(value);
        labels += (k ? "," : "") + escaped(p.ffgl.elements[k].label);
        if (k == 0 || value == p.defaultValue) defaultValue = number(value);
    }
    out << "  <parameter type=\"list\" name=\"" << escaped(p.ffgl.name) << "\" default=\"" << defaultValue
        << "\" paramlist=\"" << values << "\">\n"
        << "    <paramlistdisplay>" << labels << "</paramlistdisplay>\n";
}

// Kdenlive shows value * factor, in the parameter's own units where its range starts at 0,
// per cent of the range otherwise; min and max are in those shown units, the default is the
// value MLT is given (the module's 0..1), as in Kdenlive's own descriptions.
void writeSlider(std::ostream& out, const BridgeParameter& p) {
    const double factor = inOwnUnits(p.ffgl) ? p.ffgl.max : 100.0;
    out << "  <parameter type=\"animated\" name=\"" << escaped(p.ffgl.name) << "\" default=\""
        << defaultText(p) << "\" min=\"0\" max=\"" << number(factor) << "\" factor=\"" << number(factor)
        << "\" decimals=\"3\">\n";
}

}  // namespace

std::string kdenliveEffect(const fxhost::PluginDescription& description, const std::string& tag) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\"?>\n"
        << "<!DOCTYPE kpartgui>\n"
        << "<effect tag=\"" << escaped(tag) << "\" id=\"" << escaped(tag) << "\">\n"
        << "  <name>" << escaped(description.name) << "</name>\n"
        << "  <description>" << escaped(effectSummary(description)) << "</description>\n"
        << "  <author>" << escaped(description.about) << "</author>\n";
    for (const BridgeParameter& p : bridgeParameters(withOpaqueSourceDefaults(description))) {
        if (!p.ffgl.elements.empty())
            writeList(out, p);
        else
            writeSlider(out, p);
        std::string name = shown(p.ffgl);
        if (p.ffgl.elements.empty() && !inOwnUnits(p.ffgl))
            name += " (% of " + number(p.ffgl.min) + " to " + number(p.ffgl.max) + ")";
        out << "    <name>" << escaped(name) << "</name>\n"
            << "  </parameter>\n";
    }
    out << "</effect>\n";
    return out.str();
}

}  // namespace fxbridge
