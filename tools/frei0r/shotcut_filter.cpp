#include "frei0r/shotcut_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "ffgl/abi.h"
#include "frei0r/editor_defaults.h"
#include "frei0r/parameter_map.h"

namespace fxbridge {
namespace {

enum class Kind { Slider, Choice, Switch };

// One control of the filter's panel and what it needs to show and set its parameter.
struct Control {
    Kind kind = Kind::Slider;
    std::string property;  // the MLT property: the parameter's frei0r name
    std::string label;
    double low = 0, high = 1;  // a slider's own units, spread over 0..1
    int decimals = 3;
    double unitDefault = 0;  // the starting value in 0..1
    std::vector<std::string> choices;
};

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// Names are shown with blanks, as FFGL hosts show them.
std::string shown(const fxhost::ParameterInfo& p) {
    std::string name = p.displayName.empty() ? p.name : p.displayName;
    for (char& c : name) c = c == '_' ? ' ' : c;
    return name;
}

Kind kindOf(const fxhost::ParameterInfo& p) {
    if (p.type == ffgl::kTypeOption && !p.elements.empty()) return Kind::Choice;
    if (p.type == ffgl::kTypeBoolean || p.type == ffgl::kTypeEvent) return Kind::Switch;
    return Kind::Slider;
}

Control controlOf(const BridgeParameter& b) {
    Control c;
    c.kind = kindOf(b.ffgl);
    c.property = b.ffgl.name;
    c.label = shown(b.ffgl);
    c.unitDefault = b.defaultValue;
    for (const fxhost::ParameterElement& e : b.ffgl.elements) c.choices.push_back(e.label);
    // A range the module cannot spread 0..1 over is shown as 0..1.
    const double span = static_cast<double>(b.ffgl.max) - b.ffgl.min;
    if (std::isfinite(span) && span > 0) {
        c.low = b.ffgl.min;
        c.high = b.ffgl.max;
    }
    c.decimals = std::clamp(3 - static_cast<int>(std::floor(std::log10(c.high - c.low))), 0, 6);
    return c;
}

// JavaScript expressions between a slider's own units and the module's 0..1.
std::string toUnit(const Control& c, const std::string& ownValue) {
    return "(" + ownValue + " - " + number(c.low) + ") / " + number(c.high - c.low);
}
std::string toOwn(const Control& c, const std::string& unitValue) {
    return unitValue + " * " + number(c.high - c.low) + " + " + number(c.low);
}
double ownDefault(const Control& c) { return c.low + c.unitDefault * (c.high - c.low); }
// Rounded to the slider's decimals: Shotcut's spin box cuts the digits off, and MLT keeps
// about 6 digits of a value (0.9 would show as 0.899).
std::string shownOwn(const Control& c, const std::string& unitValue) {
    const std::string scale = number(std::pow(10.0, c.decimals));
    return "Math.round((" + toOwn(c, unitValue) + ") * " + scale + ") / " + scale;
}

// Label k of n stands for k / (n - 1).
std::string lastChoice(const Control& c) { return number(c.choices.size() > 1 ? c.choices.size() - 1.0 : 0.0); }
std::string choiceToUnit(const Control& c, const std::string& index) {
    return c.choices.size() > 1 ? index + " / " + lastChoice(c) : "0";
}
long defaultChoice(const Control& c) { return std::lround(c.unitDefault * (c.choices.size() > 1 ? c.choices.size() - 1.0 : 0.0)); }

std::string stringList(const std::vector<std::string>& texts) {
    std::string list = "[";
    for (std::size_t k = 0; k < texts.size(); ++k) list += (k ? ", " : "") + qmlString(texts[k]);
    return list + "]";
}

std::vector<const Control*> ofKind(const std::vector<Control>& controls, Kind kind) {
    std::vector<const Control*> found;
    for (const Control& c : controls)
        if (c.kind == kind) found.push_back(&c);
    return found;
}

std::string id(const char* stem, std::size_t index) { return stem + std::to_string(index); }

void writeKeyframes(std::ostream& out, const std::vector<const Control*>& sliders) {
    std::vector<std::string> properties;
    for (const Control* c : sliders) properties.push_back(c->property);
    out << "\n    keyframes {\n"
        << "        allowAnimateIn: true\n"
        << "        allowAnimateOut: true\n"
        << "        simpleProperties: " << stringList(properties) << "\n"
        << "        parameters: [\n";
    for (std::size_t k = 0; k < sliders.size(); ++k)
        out << "            Parameter {\n"
            << "                name: " << qmlString(sliders[k]->label) << "\n"
            << "                property: " << qmlString(sliders[k]->property) << "\n"
            << "                isCurve: true\n"
            << "                minimum: 0\n"
            << "                maximum: 1\n"
            << "            }" << (k + 1 < sliders.size() ? "," : "") << "\n";
    out << "        ]\n"
        << "    }\n";
}

std::string metaQml(const fxhost::PluginDescription& description, const std::string& service,
                    const std::vector<Control>& controls) {
    std::ostringstream out;
    out << "import QtQuick 2.0\n"
        << "import org.shotcut.qml 1.0\n\n"
        << "Metadata {\n"
        << "    type: Metadata.Filter\n"
        << "    name: " << qmlString(description.name) << "\n"
        << "    keywords: " << qmlString(description.description.empty() ? description.name
                                                                         : description.name + " " + description.description)
        << "\n"
        << "    mlt_service: " << qmlString(service) << "\n"
        << "    qml: \"ui.qml\"\n";
    const std::vector<const Control*> sliders = ofKind(controls, Kind::Slider);
    if (!sliders.empty()) writeKeyframes(out, sliders);
    out << "}\n";
    return out.str();
}

// Reads the filter's values into the controls (at the playhead for the sliders).
void writeSetControls(std::ostream& out, const std::vector<Control>& controls) {
    out << "    function setControls() {\n"
        << "        var position = getPosition();\n"
        << "        blockUpdate = true;\n";
    for (std::size_t k = 0; k < controls.size(); ++k) {
        const Control& c = controls[k];
        const std::string p = qmlString(c.property);
        switch (c.kind) {
            case Kind::Slider:
                out << "        " << id("slider", k) << ".value = " << shownOwn(c, "filter.getDouble(" + p + ", position)")
                    << ";\n"
                    << "        " << id("keyframesButton", k)
                    << ".checked = filter.animateIn <= 0 && filter.animateOut <= 0 && filter.keyframeCount(" << p
                    << ") > 0;\n";
                break;
            case Kind::Choice:
                out << "        " << id("combo", k) << ".currentIndex = Math.round(filter.getDouble(" << p << ") * "
                    << lastChoice(c) << ");\n";
                break;
            case Kind::Switch:
                out << "        " << id("checkBox", k) << ".checked = filter.getDouble(" << p << ") >= 0.5;\n";
                break;
        }
    }
    out << "        blockUpdate = false;\n"
        << "        enableControls(isSimpleKeyframesActive());\n"
        << "    }\n\n";
}

void writeKeyframeFunctions(std::ostream& out, const std::vector<Control>& controls) {
    out << "    function enableControls(enabled) {\n";
    for (std::size_t k = 0; k < controls.size(); ++k)
        if (controls[k].kind == Kind::Slider) out << "        " << id("slider", k) << ".enabled = enabled;\n";
    out << "    }\n\n"
        << "    function updateSimpleKeyframes() {\n";
    for (std::size_t k = 0; k < controls.size(); ++k)
        if (controls[k].kind == Kind::Slider)
            out << "        updateFilter(" << qmlString(controls[k].property) << ", "
                << toUnit(controls[k], id("slider", k) + ".value") << ", " << id("keyframesButton", k) << ", null);\n";
    out << "    }\n\n";
}

void writeDefaults(std::ostream& out, const std::vector<Control>& controls) {
    std::vector<std::string> sliderProperties;
    std::string defaults;
    for (const Control& c : controls) {
        if (c.kind != Kind::Slider) continue;
        sliderProperties.push_back(c.property);
        defaults += (defaults.empty() ? "" : ", ") + number(c.unitDefault);
    }
    out << "    keyframableParameters: " << stringList(sliderProperties) << "\n"
        << "    startValues: [" << defaults << "]\n"
        << "    middleValues: [" << defaults << "]\n"
        << "    endValues: [" << defaults << "]\n"
        << "    width: 350\n"
        << "    height: " << 40 + 32 * (controls.size() + 1) << "\n"
        << "    Component.onCompleted: {\n"
        << "        if (filter.isNew) {\n";
    for (const Control& c : controls)
        out << "            filter.set(" << qmlString(c.property) << ", " << number(c.unitDefault) << ");\n";
    out << "            filter.savePreset(preset.parameters);\n"
        << "        }\n"
        << "        setControls();\n"
        << "    }\n\n";
}

void writeLabel(std::ostream& out, const Control& c) {
    out << "        Label {\n"
        << "            text: " << qmlString(c.label) << "\n"
        << "            textFormat: Text.PlainText\n"
        << "            Layout.alignment: Qt.AlignRight\n"
        << "        }\n\n";
}

void writeSlider(std::ostream& out, const Control& c, std::size_t k) {
    const std::string slider = id("slider", k), button = id("keyframesButton", k), p = qmlString(c.property);
    out << "        Shotcut.SliderSpinner {\n"
        << "            id: " << slider << "\n\n"
        << "            minimumValue: " << number(c.low) << "\n"
        << "            maximumValue: " << number(c.high) << "\n"
        << "            decimals: " << c.decimals << "\n"
        << "            stepSize: " << number(std::pow(10.0, -c.decimals)) << "\n"
        << "            onValueChanged: updateFilter(" << p << ", " << toUnit(c, "value") << ", " << button
        << ", getPosition())\n"
        << "        }\n\n"
        << "        Shotcut.UndoButton {\n"
        << "            onClicked: " << slider << ".value = " << number(ownDefault(c)) << "\n"
        << "        }\n\n"
        << "        Shotcut.KeyframesButton {\n"
        << "            id: " << button << "\n\n"
        << "            onToggled: {\n"
        << "                enableControls(true);\n"
        << "                toggleKeyframes(checked, " << p << ", " << toUnit(c, slider + ".value") << ");\n"
        << "            }\n"
        << "        }\n\n";
}

void writeChoice(std::ostream& out, const Control& c, std::size_t k) {
    const std::string combo = id("combo", k), p = qmlString(c.property);
    out << "        Shotcut.ComboBox {\n"
        << "            id: " << combo << "\n\n"
        << "            implicitWidth: 180\n"
        << "            model: " << stringList(c.choices) << "\n"
        << "            onActivated: filter.set(" << p << ", " << choiceToUnit(c, "index") << ")\n"
        << "        }\n\n"
        << "        Shotcut.UndoButton {\n"
        << "            Layout.columnSpan: 2\n"
        << "            onClicked: {\n"
        << "                " << combo << ".currentIndex = " << defaultChoice(c) << ";\n"
        << "                filter.set(" << p << ", " << number(c.unitDefault) << ");\n"
        << "            }\n"
        << "        }\n\n";
}

void writeSwitch(std::ostream& out, const Control& c, std::size_t k) {
    const std::string box = id("checkBox", k), p = qmlString(c.property);
    const bool on = c.unitDefault >= 0.5;
    out << "        CheckBox {\n"
        << "            id: " << box << "\n\n"
        << "            onClicked: filter.set(" << p << ", checked ? 1 : 0)\n"
        << "        }\n\n"
        << "        Shotcut.UndoButton {\n"
        << "            Layout.columnSpan: 2\n"
        << "            onClicked: {\n"
        << "                " << box << ".checked = " << (on ? "true" : "false") << ";\n"
        << "                filter.set(" << p << ", " << (on ? 1 : 0) << ");\n"
        << "            }\n"
        << "        }\n\n";
}

// Keeps the simple keyframes (fade in and out) and the controls in step with the filter
// and the playhead, as Shotcut's own keyframable filters do.
void writeConnections(std::ostream& out) {
    out << "    Connections {\n"
        << "        function onChanged() {\n"
        << "            setControls();\n"
        << "        }\n\n";
    for (const char* signal : {"onInChanged", "onOutChanged", "onAnimateInChanged", "onAnimateOutChanged"})
        out << "        function " << signal << "() {\n"
            << "            updateSimpleKeyframes();\n"
            << "        }\n\n";
    out << "        function onPropertyChanged(name) {\n"
        << "            setControls();\n"
        << "        }\n\n"
        << "        target: filter\n"
        << "    }\n\n"
        << "    Connections {\n"
        << "        function onPositionChanged() {\n"
        << "            setControls();\n"
        << "        }\n\n"
        << "        target: producer\n"
        << "    }\n";
}

std::string uiQml(const std::vector<Control>& controls) {
    std::vector<std::string> allProperties;
    for (const Control& c : controls) allProperties.push_back(c.property);
    std::ostringstream out;
    out << "import QtQuick 2.12\n"
        << "import QtQuick.Controls 2.12\n"
        << "import QtQuick.Layouts 1.12\n"
        << "import Shotcut.Controls 1.0 as Shotcut\n\n"
        << "Shotcut.KeyframableFilter {\n";
    writeSetControls(out, controls);
    writeKeyframeFunctions(out, controls);
    writeDefaults(out, controls);
    out << "    GridLayout {\n"
        << "        anchors.fill: parent\n"
        << "        anchors.margins: 8\n"
        << "        columns: 4\n\n"
        << "        Label {\n"
        << "            text: qsTr('Preset')\n"
        << "            Layout.alignment: Qt.AlignRight\n"
        << "        }\n\n"
        << "        Shotcut.Preset {\n"
        << "            id: preset\n\n"
        << "            parameters: " << stringList(allProperties) << "\n"
        << "            Layout.columnSpan: 3\n"
        << "            onBeforePresetLoaded: resetSimpleKeyframes()\n"
        << "            onPresetSelected: {\n"
        << "                setControls();\n"
        << "                initializeSimpleKeyframes();\n"
        << "            }\n"
        << "        }\n\n";
    for (std::size_t k = 0; k < controls.size(); ++k) {
        writeLabel(out, controls[k]);
        switch (controls[k].kind) {
            case Kind::Slider: writeSlider(out, controls[k], k); break;
            case Kind::Choice: writeChoice(out, controls[k], k); break;
            case Kind::Switch: writeSwitch(out, controls[k], k); break;
        }
    }
    out << "        Item {\n"
        << "            Layout.fillHeight: true\n"
        << "        }\n"
        << "    }\n\n";
    writeConnections(out);
    out << "}\n";
    return out.str();
}

}  // namespace

std::string qmlString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // U+2028 and U+2029 end a line in older JavaScript.
        if (c == 0xE2 && i + 2 < text.size() && text[i + 1] == '\x80' && (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

ShotcutFilter shotcutFilter(const fxhost::PluginDescription& description, const std::string& service) {
    std::vector<Control> controls;
    for (const BridgeParameter& p : bridgeParameters(withOpaqueSourceDefaults(description))) controls.push_back(controlOf(p));
    return {metaQml(description, service, controls), uiQml(controls)};
}

}  // namespace fxbridge
