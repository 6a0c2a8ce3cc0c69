// Parameter values as the host sets and reads them.
#include "ffgl/abi.h"
#include "ffgl/params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ffglqs::ParamOption;
using ffglqs::ParamRange;

// Finite values are always taken: they round to the nearest index, and one outside the list
// selects element 0, not the nearest end or the default. NaN and the infinities return false and
// leave the option alone. The largest floats do not fit an int, so they also check that the range
// is tested without relying on such a conversion.
TEST(ParamOption, ValueSelectsElementFallsBackToZeroAndRefusesNoNumbers) {
    using L = std::numeric_limits<float>;
    const struct {
        const char* name;
        float sent;
        bool taken;
        float stored;  // the option held 2 ("75%") before the value was sent
    } cases[] = {
        {"exact index", 3.0f, true, 3.0f},
        {"rounds to nearest", 1.4f, true, 1.0f},
        {"first label", 0.0f, true, 0.0f},
        {"past the last label", 4.0f, true, 0.0f},
        {"negative", -1.0f, true, 0.0f},
        {"largest float", L::max(), true, 0.0f},
        {"lowest float", L::lowest(), true, 0.0f},
        {"NaN", L::quiet_NaN(), false, 2.0f},
        {"negative NaN", -L::quiet_NaN(), false, 2.0f},
        {"infinity", L::infinity(), false, 2.0f},
        {"negative infinity", -L::infinity(), false, 2.0f},
    };
    for (const auto& c : cases) {
        ParamOption option("Render_Scale", {"Auto", "Full", "75%", "50%"}, 1);
        // The option starts at 2, which is neither the fallback 0 nor the default 1, so a refused
        // value, a fallback and a reset can be told apart.
        ASSERT_TRUE(option.setValue(2.0f));
        EXPECT_EQ(option.setValue(c.sent), c.taken) << c.name;
        EXPECT_EQ(option.value(), c.stored) << c.name;
    }
}

TEST(ParamOption, DescribesItselfAsOption) {
    ParamOption option("Scope", {"Full Frame", "Person"}, 1);
    EXPECT_EQ(option.type(), ffgl::kTypeOption);
    EXPECT_EQ(option.defaultValue(), 1.0f);
    EXPECT_EQ(option.value(), 1.0f);
    EXPECT_EQ(option.minimum(), 0.0f);
    // The highest index, one less than the number of labels.
    EXPECT_EQ(option.maximum(), 1.0f);
    ASSERT_EQ(option.elements().size(), 2u);
    EXPECT_EQ(option.elements()[1], "Person");
}

// The declared range only describes the parameter to the host. setValue does not clamp, so code
// that reads the value has to cope with numbers outside it.
TEST(ParamRange, StoresValuesAsSentWithoutScaling) {
    ParamRange range("Inertia", 1.0f, 0.0f, 2.0f);
    EXPECT_EQ(range.type(), ffgl::kTypeStandard);
    EXPECT_EQ(range.value(), 1.0f);
    range.setValue(1.75f);
    EXPECT_EQ(range.value(), 1.75f);
    range.setValue(5.0f);  // outside the declared range, still kept as sent
    EXPECT_EQ(range.value(), 5.0f);
    EXPECT_TRUE(range.elements().empty());
}

TEST(ParamRange, RefusesValuesThatAreNoNumbersAndKeepsTheLastOne) {
    using L = std::numeric_limits<float>;
    ParamRange range("Size", 2.5f, 1.0f, 8.0f);
    // The default of 2.5 has to survive all four, one after the other.
    for (float value : {L::quiet_NaN(), -L::quiet_NaN(), L::infinity(), -L::infinity()}) {
        EXPECT_FALSE(range.setValue(value)) << value;
        EXPECT_EQ(range.value(), 2.5f) << value;
    }
    // Finite values, however far out or small, are taken as sent.
    for (float value : {L::max(), L::lowest(), L::denorm_min(), -0.0f}) {
        EXPECT_TRUE(range.setValue(value)) << value;
        // Compares -0.0 and 0.0 as equal, so the sign of the zero is not checked.
        EXPECT_EQ(range.value(), value);
    }
}

// Six decimals are printed before the cut. 123456792.000000 is exactly 16 characters and stays
// whole, while 1e10 would take 18 and loses its last two zeros.
TEST(Param, DisplayTextIsPrintfFloatCutTo16Characters) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.5f, "0.500000"},
        {-0.25f, "-0.250000"},
        {123456792.0f, "123456792.000000"},
        {1e10f, "10000000000.0000"},
    };
    for (const auto& c : cases) {
        ParamRange range("Mix", 0.0f, 0.0f, 1.0f);
        range.setValue(c.value);
        EXPECT_STREQ(range.displayText(), c.text);
    }
}

// Names must match in case and underscores, and an unknown name gives nullptr.
TEST(ParamList, FindsByExactNameAndFallsBack) {
    ffglqs::ParamList list;
    list.add(std::make_unique<ParamRange>("Edge_Smooth", 0.8f, 0.0f, 1.0f));
    list.add(std::make_unique<ParamOption>("Scope", std::vector<std::string>{"Full Frame", "Person"}, 1));
    EXPECT_EQ(list.find("Scope"), list.at(1));
    EXPECT_EQ(list.find("scope"), nullptr);
    EXPECT_EQ(list.find("Edge Smooth"), nullptr);
    // The fallback of 0.1 is ignored because the parameter exists; "Luma_Key" does not, so its
    // fallback comes back.
    EXPECT_FLOAT_EQ(list.valueOr("Edge_Smooth", 0.1f), 0.8f);
    EXPECT_FLOAT_EQ(list.valueOr("Luma_Key", 0.12f), 0.12f);
    // One past the end gives nullptr rather than reading outside the list.
    EXPECT_EQ(list.at(2), nullptr);

    // Both values are moved off their defaults first, otherwise the reset would have nothing to
    // show.
    list.at(0)->setValue(0.3f);
    list.at(1)->setValue(0.0f);
    list.resetToDefaults();
    EXPECT_FLOAT_EQ(list.at(0)->value(), 0.8f);
    EXPECT_FLOAT_EQ(list.at(1)->value(), 1.0f);
}
