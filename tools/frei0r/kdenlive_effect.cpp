#include "frei0r/kdenlive_effect.h"

#include <cstdio>
#include <sstream>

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

// Names are shown with blanks, as FFGL hosts show them.
std::string shown(const fxhost::ParameterInfo& p) {
    std::string name = p.displayName.empty() ? p.name : p.displayName;
    for (char& c : name) c = c == '_' ? ' ' : c;
    return name;
}

bool inOwnUnits(const fxhost::ParameterInfo& p) { return p.min == 0 && p.max > 0; }

void writeList(std::ostream& out, const BridgeParameter& p) {
    std::string values, labels;
    for (std::size_t k = 0; k < p.ffgl.elements.size(); ++k) {
        values += (k ? ";" : "") + number(frei0rValue(p.ffgl, p.ffgl.elements[k].value));
        labels += (k ? "," : "") + escaped(p.ffgl.elements[k].label);
    }
    out << "  <parameter type=\"list\" name=\"" << escaped(p.ffgl.name) << "\" default=\"" << number(p.defaultValue)
        << "\" paramlist=\"" << values << "\">\n"
        << "    <paramlistdisplay>" << labels << "</paramlistdisplay>\n";
}

// Kdenlive shows value * factor: the parameter's own units where its range starts at 0,
// per cent of the range otherwise.
void writeSlider(std::ostream& out, const BridgeParameter& p) {
    const double factor = inOwnUnits(p.ffgl) ? p.ffgl.max : 100.0;
    out << "  <parameter type=\"animated\" name=\"" << escaped(p.ffgl.name) << "\" default=\""
        << number(p.defaultValue * factor) << "\" min=\"0\" max=\"" << number(factor) << "\" factor=\""
        << number(factor) << "\" decimals=\"3\">\n";
}

}  // namespace

std::string kdenliveEffect(const fxhost::PluginDescription& description, const std::string& tag) {
    std::ostringstream out;
    out << "<!DOCTYPE kpartsgui>\n"
        << "<effect tag=\"" << escaped(tag) << "\" id=\"" << escaped(tag) << "\">\n"
        << "  <name>" << escaped(description.name) << "</name>\n"
        << "  <description>" << escaped(description.description) << "</description>\n"
        << "  <author>" << escaped(description.about) << "</author>\n";
    for (const BridgeParameter& p : bridgeParameters(description)) {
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
