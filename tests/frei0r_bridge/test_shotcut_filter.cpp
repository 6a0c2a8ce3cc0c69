// The Shotcut filter description: the Metadata object names the service and the sliders
// that take keyframes; the panel has a slider in the parameter's own units per ranged
// parameter, a combo box per option list and a check box per switch, each with its
// starting value as the module takes it, and text that cannot break the QML.
#include <gtest/gtest.h>

#include <string>

#include "ffgl/abi.h"
#include "frei0r/shotcut_filter.h"

namespace {

fxhost::PluginDescription fixture() {
    fxhost::PluginDescription description;
    description.name = "Zod ZirEvarodive";
    description.description = "Embers \"glow\" \\ on";
    fxhost::ParameterInfo life;
    life.name = "Life_Span";
    life.type = ffgl::kTypeStandard;
    life.min = 0.5f;
    life.max = 6;
    life.defaultValue = 1.875f;  // a quarter of the range
    fxhost::ParameterInfo scope;
    scope.name = "Scope";
    scope.type = ffgl::kTypeOption;
    scope.elements = {{"Full Frame", 0}, {"Person", 1}, {"A \"quoted\" one", 2}};
    scope.defaultValue = 1;
    fxhost::ParameterInfo show;
    show.name = "Show";
    show.type = ffgl::kTypeBoolean;
    show.defaultValue = 1;
    fxhost::ParameterInfo keep;
    keep.name = "Keep";
    keep.type = ffgl::kTypeStandard;
    keep.min = 0;
    keep.max = 2;
    keep.defaultValue = 0.5f;
    fxhost::ParameterInfo bodyEmit = keep;
    bodyEmit.name = "Body_Emit";
    bodyEmit.max = 1;
    bodyEmit.defaultValue = 0.35f;
    description.parameters = {life, scope, show, keep, bodyEmit};
    return description;
}

void expectAll(const std::string& text, std::initializer_list<const char*> lines) {
    for (const char* line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
}

// Brackets and braces pair up outside string literals, and every literal ends: a quote
// left unescaped would leave one open.
bool balanced(const std::string& qml) {
    std::string open;
    bool inString = false;
    for (std::size_t i = 0; i < qml.size(); ++i) {
        const char c = qml[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            else if (c == '\n') return false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[' || c == '(') open += c;
        else if (c == '}' || c == ']' || c == ')') {
            const char expected = c == '}' ? '{' : c == ']' ? '[' : '(';
            if (open.empty() || open.back() != expected) return false;
            open.pop_back();
        }
    }
    return !inString && open.empty();
}

TEST(Frei0rShotcutFilter, MetadataNamesTheServiceAndTheKeyframedSliders) {
    const fxbridge::ShotcutFilter filter = fxbridge::shotcutFilter(fixture(), "frei0r.zir_evarodive");
    expectAll(filter.meta, {
                               "type: Metadata.Filter\n",
                               "name: \"Zod ZirEvarodive\"\n",
                               "keywords: \"Zod ZirEvarodive Embers \\\"glow\\\" \\\\ on\"\n",
                               "mlt_service: \"frei0r.zir_evarodive\"\n",
                               "qml: \"ui.qml\"\n",
                               "simpleProperties: [\"Life_Span\", \"Keep\", \"Body_Emit\"]\n",
                               "name: \"Life Span\"\n                property: \"Life_Span\"\n",
                           });
    // Lists and switches take no keyframes.
    EXPECT_EQ(filter.meta.find("\"Scope\""), std::string::npos) << filter.meta;
    EXPECT_EQ(filter.meta.find("\"Show\""), std::string::npos) << filter.meta;
    EXPECT_TRUE(balanced(filter.meta)) << filter.meta;
}

TEST(Frei0rShotcutFilter, ControlsShowOwnUnitsAndSetTheModulesValuesByName) {
    const fxbridge::ShotcutFilter filter = fxbridge::shotcutFilter(fixture(), "frei0r.zir_evarodive");
    expectAll(filter.ui, {
                             // The slider: 0.5 to 6 for 0..1, the default a quarter of the way.
                             "minimumValue: 0.5\n",
                             "maximumValue: 6\n",
                             "filter.set(\"Life_Span\", 0.25);",
                             "onValueChanged: updateFilter(\"Life_Span\", (value - 0.5) / 5.5, keyframesButton0, getPosition())",
                             "slider0.value = Math.round((filter.getDouble(\"Life_Span\", position) * 5.5 + 0.5) * 1000) / 1000;",
                             "onClicked: slider0.value = 1.875\n",
                             "text: \"Life Span\"\n",
                             // The list: label k of n at k / (n - 1), the default the middle one.
                             "model: [\"Full Frame\", \"Person\", \"A \\\"quoted\\\" one\"]\n",
                             "onActivated: filter.set(\"Scope\", index / 2)\n",
                             "filter.set(\"Scope\", 0.5);",
                             "combo1.currentIndex = 1;",
                             "combo1.currentIndex = Math.round(filter.getDouble(\"Scope\") * 2);",
                             // The switch: on by default, 1 or 0.
                             "filter.set(\"Show\", 1);",
                             "onClicked: filter.set(\"Show\", checked ? 1 : 0)\n",
                             "checkBox2.checked = filter.getDouble(\"Show\") >= 0.5;",
                             "parameters: [\"Life_Span\", \"Scope\", \"Show\", \"Keep\", \"Body_Emit\"]\n",
                             "keyframableParameters: [\"Life_Span\", \"Keep\", \"Body_Emit\"]\n",
                         });
    EXPECT_TRUE(balanced(filter.ui)) << filter.ui;
}

// An editor's clip is opaque: Keep starts at 1 (the picture undimmed) and Body_Emit at 0
// (embers only where the picture moves), when added and when reset; the start values of
// the simple keyframes too.
TEST(Frei0rShotcutFilter, StartsAtTheOpaqueSourceValues) {
    const fxbridge::ShotcutFilter filter = fxbridge::shotcutFilter(fixture(), "frei0r.zir_evarodive");
    expectAll(filter.ui, {
                             "filter.set(\"Keep\", 0.5);",
                             "onClicked: slider3.value = 1\n",
                             "filter.set(\"Body_Emit\", 0);",
                             "onClicked: slider4.value = 0\n",
                             "startValues: [0.25, 0.5, 0]\n",
                         });
}

TEST(Frei0rShotcutFilter, StringsAreEscapedForQml) {
    const struct {
        const char* text;
        const char* literal;
    } cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"two\nlines\r\tend", "\"two\\nlines\\r\\tend\""},
        {"bell\a", "\"bell\\u0007\""},
        {"line\xE2\x80\xA8sep", "\"line\\u2028sep\""},
        {"caf\xC3\xA9 'single'", "\"caf\xC3\xA9 'single'\""},
    };
    for (const auto& c : cases) EXPECT_EQ(fxbridge::qmlString(c.text), c.literal) << c.text;
}

}  // namespace
