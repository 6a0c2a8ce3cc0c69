// FFGL parameters as frei0r doubles in 0..1: ranges, option lists, switches, and the
// plug-in's defaults coming back exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ffgl/abi.h"
#include "frei0r/parameter_map.h"

namespace {

using fxbridge::ffglValue;
using fxbridge::frei0rValue;
using fxhost::ParameterInfo;

ParameterInfo ranged(float min, float max, float defaultValue) {
    ParameterInfo p;
    p.name = "Drift";
    p.type = ffgl::kTypeStandard;
    p.hasRange = true;
    p.min = min;
    p.max = max;
    p.defaultValue = defaultValue;
    return p;
}

ParameterInfo options(int count) {
    ParameterInfo p;
    p.name = "Material";
    p.type = ffgl::kTypeOption;
    for (int k = 0; k < count; ++k) p.elements.push_back({"label " + std::to_string(k), static_cast<float>(k)});
    return p;
}

TEST(Frei0rParameters, RangedValuesSpreadOverTheDeclaredRange) {
    const ParameterInfo life = ranged(0.5f, 6.0f, 1.5f);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double frei0r;
        float ffgl;
    } cases[] = {{0.0, 0.5f}, {1.0, 6.0f}, {0.5, 3.25f}, {-3.0, 0.5f}, {7.0, 6.0f}, {nan, 0.5f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(ffglValue(life, c.frei0r), c.ffgl) << c.frei0r;
    EXPECT_DOUBLE_EQ(frei0rValue(life, 3.25f), 0.5);
}

TEST(Frei0rParameters, OptionListsPickTheirLabelsEvenlyAcrossZeroToOne) {
    const ParameterInfo material = options(11);
    const struct {
        double frei0r;
        float ffgl;
    } cases[] = {{0.0, 0}, {0.1, 1}, {0.14, 1}, {0.16, 2}, {0.9, 9}, {1.0, 10}, {2.0, 10}};
    for (const auto& c : cases) EXPECT_EQ(ffglValue(material, c.frei0r), c.ffgl) << c.frei0r;
    EXPECT_DOUBLE_EQ(frei0rValue(material, 3), 0.3);
    EXPECT_EQ(ffglValue(options(1), 0.7), 0);
}

TEST(Frei0rParameters, DefaultsComeBackExactly) {
    // 0.3 / 0.7 is no exact double: the round trip through 0..1 would miss by a rounding.
    const ParameterInfo p = ranged(0.1f, 0.8f, 0.3f);
    EXPECT_EQ(ffglValue(p, frei0rValue(p, p.defaultValue)), p.defaultValue);
    // Editors save six significant digits (Shotcut: Size 0.214286 for 1.5 / 7).
    const ParameterInfo size = ranged(1, 8, 2.5f);
    EXPECT_EQ(ffglValue(size, 0.214286), 2.5f);
    EXPECT_NE(ffglValue(size, 0.2143), 2.5f);
}

TEST(Frei0rParameters, EveryNumericKindIsOfferedWithItsExplanation) {
    fxhost::PluginDescription description;
    description.parameters = {ranged(0, 2, 1), options(3)};
    ParameterInfo text;
    text.type = ffgl::kTypeText;
    description.parameters.push_back(text);
    ParameterInfo toggle;
    toggle.type = ffgl::kTypeBoolean;
    description.parameters.push_back(toggle);

    const auto list = fxbridge::bridgeParameters(description);
    ASSERT_EQ(list.size(), 3u);  // the text parameter has no frei0r double
    EXPECT_EQ(list[0].explanation, "0 to 1 spans 0 to 2");
    EXPECT_DOUBLE_EQ(list[0].defaultValue, 0.5);
    EXPECT_EQ(list[1].explanation, "one of: label 0 0, label 1 0.5, label 2 1");
    EXPECT_EQ(ffglValue(list[2].ffgl, 0.49), 0.0f);
    EXPECT_EQ(ffglValue(list[2].ffgl, 0.5), 1.0f);
}

}  // namespace
