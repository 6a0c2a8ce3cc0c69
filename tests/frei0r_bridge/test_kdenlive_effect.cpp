// The Kdenlive effect description: sliders shown in the parameter's own units (or per cent
// of a range that does not start at 0), defaults in MLT's units as Kdenlive reads them,
// option lists with the bridge's values, text escaped; and the conventions of Kdenlive's
// own frei0r descriptions (package kdenlive-data).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ffgl/abi.h"
#include "frei0r/kdenlive_effect.h"
#include "frei0r/parameter_map.h"
#include "frei0r_bridge/kdenlive_xml.h"

namespace {

using fxtest::KdenliveParameter;
using fxtest::kdenliveParameters;
using fxtest::splitText;

const char* const kTag = "frei0r.zir_evarodive";
const char* const kKdenliveEffects = "/usr/share/kdenlive/effects";

fxhost::ParameterInfo ranged(const char* name, float min, float max, float defaultValue) {
    fxhost::ParameterInfo p;
    p.name = name;
    p.type = ffgl::kTypeStandard;
    p.hasRange = true;
    p.min = min;
    p.max = max;
    p.defaultValue = defaultValue;
    return p;
}

fxhost::ParameterInfo options(const char* name, std::vector<std::string> labels, float defaultValue) {
    fxhost::ParameterInfo p;
    p.name = name;
    p.type = ffgl::kTypeOption;
    for (std::size_t k = 0; k < labels.size(); ++k) p.elements.push_back({labels[k], static_cast<float>(k)});
    p.max = static_cast<float>(labels.size() - 1);
    p.defaultValue = defaultValue;
    return p;
}

fxhost::ParameterInfo toggle(const char* name, float defaultValue) {
    fxhost::ParameterInfo p;
    p.name = name;
    p.type = ffgl::kTypeBoolean;
    p.defaultValue = defaultValue;
    return p;
}

// The kinds of parameter the effect has: ranges from 0 and from above 0, a range below 1,
// a switch, option lists with the default first, last and inside.
fxhost::PluginDescription effectLikeDescription() {
    fxhost::PluginDescription d;
    d.name = "Zod ZirEvarodive";
    d.parameters = {
        ranged("Density", 0, 1, 0.9f),
        ranged("Size", 1, 8, 2.5f),
        ranged("Life", 0.5f, 6, 2),
        ranged("Drift", 0, 2, 0.4f),
        ranged("Body_Emit", 0, 1, 0.35f),
        ranged("Keep", 0, 1, 0.25f),
        ranged("Motion_Decay", 0, 0.99f, 0.94f),
        ranged("Inertia", 0, 2, 1),
        toggle("Collide", 1),
        options("Material", {"None", "Auto", "Fragment", "Solid", "Leaf Paper", "Water", "Viscous", "Gas Fire",
                             "Light", "Sparks", "Sand Dust", "Digital"},
                0),
        options("Scope", {"Full Frame", "Person"}, 1),
        options("Render_Scale", {"Auto", "Full", "75%", "50%"}, 2),
    };
    return d;
}

TEST(Frei0rKdenliveEffect, DescribesSlidersAndListsAsTheModuleTakesThem) {
    fxhost::PluginDescription description;
    description.name = "Zod ZirEvarodive";
    description.about = "Embers & <glow>";
    fxhost::ParameterInfo drift = ranged("Drift", 0, 2, 1);
    fxhost::ParameterInfo life = ranged("Life_Span", 0.5f, 6, 0.5f);
    fxhost::ParameterInfo scope = options("Scope", {"Full Frame", "Person", "A \"quoted\" one"}, 1);
    description.parameters = {drift, life, scope};

    const std::string xml = fxbridge::kdenliveEffect(description, kTag);
    const char* const expected[] = {
        "<!DOCTYPE kpartgui>",
        "<effect tag=\"frei0r.zir_evarodive\" id=\"frei0r.zir_evarodive\">",
        "<description>Embers &amp; &lt;glow&gt;</description>",
        "<author>Embers &amp; &lt;glow&gt;</author>",
        "<parameter type=\"animated\" name=\"Drift\" default=\"0.5\" min=\"0\" max=\"2\" factor=\"2\" decimals=\"3\">",
        "<parameter type=\"animated\" name=\"Life_Span\" default=\"0\" min=\"0\" max=\"100\" factor=\"100\"",
        "<name>Life Span (% of 0.5 to 6)</name>",
        "<parameter type=\"list\" name=\"Scope\" default=\"0.5\" paramlist=\"0;0.5;1\">",
        "<paramlistdisplay>Full Frame,Person,A &quot;quoted&quot; one</paramlistdisplay>",
    };
    for (const char* line : expected) EXPECT_NE(xml.find(line), std::string::npos) << line << "\nin\n" << xml;
}

// An editor's clip is opaque: the effect starts with embers only where the picture moves
// and the picture undimmed. Every other parameter starts at the plug-in's default.
float startingValue(const fxhost::ParameterInfo& p) {
    if (p.name == "Body_Emit") return 0;
    if (p.name == "Keep") return 1;
    return p.defaultValue;
}

// Kdenlive shows default * factor and gives MLT the default as it is: MLT must get the
// module's value (0..1) of the starting value, and the slider must show that in its units.
TEST(Frei0rKdenliveEffect, DefaultsAreTheStartingValuesAsKdenliveReadsThem) {
    const fxhost::PluginDescription description = effectLikeDescription();
    const std::vector<fxbridge::BridgeParameter> bridge = fxbridge::bridgeParameters(description);
    const std::vector<KdenliveParameter> xml = kdenliveParameters(fxbridge::kdenliveEffect(description, kTag));
    ASSERT_EQ(xml.size(), bridge.size());
    for (std::size_t i = 0; i < bridge.size(); ++i) {
        const fxhost::ParameterInfo& ffgl = bridge[i].ffgl;
        const float start = startingValue(ffgl);
        const double startUnit = fxbridge::frei0rValue(ffgl, start);
        const KdenliveParameter& p = xml[i];
        SCOPED_TRACE(ffgl.name);
        ASSERT_EQ(p["name"], ffgl.name);
        if (p["type"] == "list") {
            const std::vector<std::string> values = splitText(p["paramlist"], ';');
            const auto chosen = std::find(values.begin(), values.end(), p["default"]);
            ASSERT_NE(chosen, values.end()) << "default " << p["default"] << " is none of " << p["paramlist"];
            const auto k = static_cast<std::size_t>(chosen - values.begin());
            EXPECT_EQ(splitText(p.listLabels, ',').at(k), ffgl.elements.at(static_cast<std::size_t>(start)).label);
            EXPECT_NEAR(std::strtod(p["default"].c_str(), nullptr), startUnit, 1e-6);
            continue;
        }
        const double mltValue = std::strtod(p["default"].c_str(), nullptr);
        const double factor = std::strtod(p["factor"].c_str(), nullptr);
        const double shown = mltValue * factor;
        EXPECT_NEAR(mltValue, startUnit, 1e-6) << "MLT's value of the starting value";
        EXPECT_EQ(fxbridge::ffglValue(ffgl, mltValue), start) << "what the plug-in then gets";
        const bool ownUnits = ffgl.min == 0;
        const double expectedShown = ownUnits ? start : 100.0 * (start - ffgl.min) / (ffgl.max - ffgl.min);
        EXPECT_NEAR(shown, expectedShown, 0.0005) << "shown, to the three decimals Kdenlive shows";
        EXPECT_GE(shown, std::strtod(p["min"].c_str(), nullptr));
        EXPECT_LE(shown, std::strtod(p["max"].c_str(), nullptr));
    }
}

// A starting value outside a parameter's range starts it at the nearest end.
TEST(Frei0rKdenliveEffect, StartingValuesStayWithinTheRange) {
    fxhost::PluginDescription description;
    description.parameters = {ranged("Keep", 0, 0.8f, 0.25f), ranged("Body_Emit", 0.2f, 1, 0.35f)};
    const std::vector<KdenliveParameter> xml = kdenliveParameters(fxbridge::kdenliveEffect(description, kTag));
    ASSERT_EQ(xml.size(), 2u);
    EXPECT_EQ(xml[0]["default"], "1") << "Keep at the top of 0 to 0.8";
    EXPECT_EQ(xml[1]["default"], "0") << "Body_Emit at the bottom of 0.2 to 1";
}

// How Kdenlive's own frei0r descriptions are written.
struct KdenliveConventions {
    std::size_t files = 0;
    std::set<std::string> documentTypes;
    std::set<std::string> attributeNames;
    std::size_t scaled = 0, scaledDefaultInMltUnits = 0;  // parameters with factor != 1
    std::size_t lists = 0, listDefaultInList = 0, listLabelsMatch = 0;
};

bool number(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

// Counts one description's parameters into `c`.
void tally(const std::string& xml, KdenliveConventions& c) {
    c.documentTypes.insert(fxtest::xmlDocumentType(xml));
    for (const KdenliveParameter& p : kdenliveParameters(xml)) {
        for (const auto& [name, value] : p.attributes) c.attributeNames.insert(name);
        double factor, min, max, value;
        if (number(p["factor"], factor) && factor != 1 && number(p["min"], min) && number(p["max"], max) &&
            number(p["default"], value)) {
            ++c.scaled;
            if (value >= min / factor && value <= max / factor) ++c.scaledDefaultInMltUnits;
        }
        if (p["type"] == "list") {
            ++c.lists;
            const std::vector<std::string> values = splitText(p["paramlist"], ';');
            if (std::find(values.begin(), values.end(), p["default"]) != values.end()) ++c.listDefaultInList;
            if (splitText(p.listLabels, ',').size() == values.size()) ++c.listLabelsMatch;
        }
    }
}

TEST(Frei0rKdenliveEffect, FollowsKdenlivesOwnFrei0rDescriptions) {
    KdenliveConventions shipped;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kKdenliveEffects, error)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("frei0r_", 0) != 0 || entry.path().extension() != ".xml") continue;
        ++shipped.files;
        tally(fxtest::fileText(entry.path().string()), shipped);
    }
    ASSERT_GE(shipped.files, 20u) << "Kdenlive's descriptions in " << kKdenliveEffects << " (package kdenlive-data)";
    // Kdenlive 22.12 ships 3 of 180 scaled defaults out of range (frei0r_facedetect.xml):
    // the rule holds for nearly all.
    ASSERT_GE(shipped.scaled, 50u);
    EXPECT_GE(shipped.scaledDefaultInMltUnits * 100, shipped.scaled * 95)
        << shipped.scaledDefaultInMltUnits << " of " << shipped.scaled << " defaults in [min/factor, max/factor]";
    ASSERT_GE(shipped.lists, 10u);
    EXPECT_GE(shipped.listDefaultInList * 100, shipped.lists * 95) << "list defaults taken from paramlist";
    EXPECT_GE(shipped.listLabelsMatch * 100, shipped.lists * 95) << "one label per paramlist value";
    ASSERT_EQ(shipped.documentTypes.size(), 1u);

    KdenliveConventions ours;
    tally(fxbridge::kdenliveEffect(effectLikeDescription(), kTag), ours);
    EXPECT_EQ(ours.documentTypes, shipped.documentTypes);
    for (const std::string& name : ours.attributeNames)
        EXPECT_EQ(shipped.attributeNames.count(name), 1u) << "attribute " << name << " is none of Kdenlive's";
    EXPECT_GT(ours.scaled, 0u);
    EXPECT_EQ(ours.scaledDefaultInMltUnits, ours.scaled);
    EXPECT_GT(ours.lists, 0u);
    EXPECT_EQ(ours.listDefaultInList, ours.lists);
    EXPECT_EQ(ours.listLabelsMatch, ours.lists);
}

}  // namespace
