// Parameters found by the names users type, and their typed values checked.
#include <gtest/gtest.h>

#include "ffgl/abi.h"
#include "fxhost/host_error.h"
#include "fxhost/plugin/parameter_value.h"
#include "fxhost/plugin/description.h"

namespace {

using fxhost::ParameterInfo;

fxhost::PluginDescription sampleDescription() {
    fxhost::PluginDescription d;
    ParameterInfo ranged;
    ranged.index = 0;
    ranged.name = "Motion_Sens";
    ranged.type = ffgl::kTypeStandard;
    ranged.hasRange = true;
    ranged.min = 0;
    ranged.max = 2;
    ParameterInfo option;
    option.index = 1;
    option.name = "Material";
    option.displayName = "Debris Material";
    option.type = ffgl::kTypeOption;
    option.elements = {{"None", 0}, {"Dark Glass", 1}, {"Stone", 2}};
    d.parameters = {ranged, option};
    return d;
}

TEST(ParameterLookup, NamesMatchWithBlanksOrUnderscoresInAnyCase) {
    const fxhost::PluginDescription d = sampleDescription();
    for (const char* name : {"Motion_Sens", "Motion Sens", "motion sens", "MOTION_SENS"}) {
        const ParameterInfo* p = fxhost::findParameter(d, name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->index, 0u);
    }
    ASSERT_NE(fxhost::findParameter(d, "Debris_Material"), nullptr);
    EXPECT_EQ(fxhost::findParameter(d, "Debris_Material")->index, 1u);
    EXPECT_EQ(fxhost::findParameter(d, "Motion"), nullptr);
    EXPECT_EQ(fxhost::findParameter(d, ""), nullptr);
}

TEST(ParameterLookup, RangedValuesAreNumbersInsideTheRange) {
    const fxhost::PluginDescription d = sampleDescription();
    const ParameterInfo& p = d.parameters[0];
    EXPECT_FLOAT_EQ(fxhost::parameterValue(p, "1.5"), 1.5f);
    EXPECT_FLOAT_EQ(fxhost::parameterValue(p, "0"), 0.0f);
    EXPECT_FLOAT_EQ(fxhost::parameterValue(p, "2"), 2.0f);
    for (const char* bad : {"2.01", "-0.5", "abc", "1.5x", "", "nan", "inf"})
        EXPECT_THROW(fxhost::parameterValue(p, bad), fxhost::HostError) << bad;
}

TEST(ParameterLookup, OptionsByLabelOrElementValue) {
    const fxhost::PluginDescription d = sampleDescription();
    const ParameterInfo& p = d.parameters[1];
    EXPECT_FLOAT_EQ(fxhost::parameterValue(p, "Stone"), 2.0f);
    EXPECT_FLOAT_EQ(fxhost::parameterValue(p, "dark_glass"), 1.0f);
    EXPECT_FLOAT_EQ(fxhost::parameterValue(p, "1"), 1.0f);
    EXPECT_THROW(fxhost::parameterValue(p, "3"), fxhost::HostError);
    EXPECT_THROW(fxhost::parameterValue(p, "Glass"), fxhost::HostError);
}

}  // namespace
