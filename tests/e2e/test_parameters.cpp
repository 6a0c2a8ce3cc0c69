// The parameter list as a host reads it through plugMain: the 22 parameters in order,
// with type codes, defaults, ranges, option labels and values, display names, the value
// text, and values stored as sent.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "e2e/plugin_fixture.h"
#include "fxhost/plugin/instance.h"

namespace {

struct Expected {
    const char* name;
    const char* displayName;
    std::uint32_t type;
    float defaultValue, min, max;
    std::vector<std::string> labels;
};

constexpr std::uint32_t kRanged = 10;
constexpr std::uint32_t kOption = 11;

const std::vector<Expected> kParameters = {
    {"Density", "Density", kRanged, 0.9f, 0, 1, {}},
    {"Size", "Size", kRanged, 2.5f, 1, 8, {}},
    {"Life", "Life", kRanged, 2, 0.5f, 6, {}},
    {"Drift", "Drift", kRanged, 0.4f, 0, 2, {}},
    {"Body_Emit", "Body Emit", kRanged, 0.35f, 0, 1, {}},
    {"Glow", "Glow", kRanged, 0.5f, 0, 1, {}},
    {"Keep", "Keep", kRanged, 0.25f, 0, 1, {}},
    {"Motion_Sens", "Motion Sens", kRanged, 0.6f, 0, 1, {}},
    {"Motion_Decay", "Motion Decay", kRanged, 0.94f, 0, 0.99f, {}},
    {"Volume_3D", "Volume 3D", kRanged, 0, 0, 1, {}},
    {"Mix", "Mix", kRanged, 1, 0, 1, {}},
    {"Studio_3D", "Studio 3D", kRanged, 0, 0, 1, {}},
    {"Debris", "Debris", kRanged, 0.35f, 0, 1, {}},
    {"Collide", "Collide", kRanged, 1, 0, 1, {}},
    {"Ground", "Ground", kRanged, 1, 0, 1, {}},
    {"Material", "Material", kOption, 0, 0, 11,
     {"None", "Auto", "Fragment", "Solid", "Leaf Paper", "Water", "Viscous", "Gas Fire", "Light", "Sparks",
      "Sand Dust", "Digital"}},
    {"Edge_Smooth", "Edge Smooth", kRanged, 0.8f, 0, 1, {}},
    {"Inertia", "Inertia", kRanged, 1, 0, 2, {}},
    {"Scope", "Scope", kOption, 1, 0, 1, {"Full Frame", "Person"}},
    {"Mask_Source", "Mask Source", kOption, 0, 0, 1, {"Alpha (RivOvuve)", "Luma Key"}},
    {"Luma_Key", "Luma Key", kRanged, 0.12f, 0, 1, {}},
    {"Render_Scale", "Render Scale", kOption, 0, 0, 3, {"Auto", "Full", "75%", "50%"}},
};

using ffgl::bitsToFloat;
using ffgl::floatToBits;

class ParameterTest : public fxtest::PluginTest {
protected:
    void SetUp() override { ASSERT_TRUE(host_.initialise()); }
    void TearDown() override {
        host_.deinitialise();
        PluginTest::TearDown();
    }

    std::string name(std::uint32_t index) {
        const char* text = static_cast<const char*>(host_.call(ffgl::kGetParameterName, ffgl::mixedUInt(index)).PointerValue);
        return text ? text : "";
    }
    float defaultValue(std::uint32_t index) { return bitsToFloat(host_.callUInt(ffgl::kGetParameterDefault, index)); }
    RangeStruct range(std::uint32_t index) {
        GetRangeStruct query{index, {-100, -100}};
        EXPECT_EQ(host_.callPointer(ffgl::kGetRange, &query), ffgl::kSuccess);
        return query.range;
    }
    std::string elementName(std::uint32_t index, std::uint32_t element) {
        GetParameterElementNameStruct query{index, element};
        const char* text =
            static_cast<const char*>(host_.call(ffgl::kGetParameterElementName, ffgl::mixedPointer(&query)).PointerValue);
        return text ? text : "";
    }
    float elementValue(std::uint32_t index, std::uint32_t element) {
        GetParameterElementValueStruct query{index, element};
        return bitsToFloat(host_.callPointer(ffgl::kGetParameterElementValue, &query));
    }
};

}  // namespace

TEST_F(ParameterTest, ListsTheTwentyTwoInOrder) {
    ASSERT_EQ(parameterCount(), kParameters.size());
    for (std::uint32_t i = 0; i < kParameters.size(); ++i) {
        const Expected& p = kParameters[i];
        SCOPED_TRACE(p.name);
        EXPECT_EQ(name(i), p.name);
        EXPECT_EQ(host_.callUInt(ffgl::kGetParameterType, i), p.type);
        EXPECT_FLOAT_EQ(defaultValue(i), p.defaultValue);
        const RangeStruct r = range(i);
        EXPECT_FLOAT_EQ(r.min, p.min);
        EXPECT_FLOAT_EQ(r.max, p.max);
        const std::uint32_t elements = host_.callUInt(ffgl::kGetNumParameterElements, i);
        ASSERT_EQ(elements, p.labels.size());
        for (std::uint32_t e = 0; e < elements; ++e) {
            EXPECT_EQ(elementName(i, e), p.labels[e]);
            EXPECT_EQ(elementValue(i, e), static_cast<float>(e));
        }
    }
    EXPECT_EQ(name(22), "") << "nothing past the last parameter";
}

TEST_F(ParameterTest, InstanceShowsDisplayNamesAndValueText) {
    fxhost::Instance instance(host_, 64, 36);
    for (std::uint32_t i = 0; i < kParameters.size(); ++i) {
        char buffer[64] = {};
        GetParamDisplayNameStruct query{i, {buffer, sizeof buffer - 1}};
        EXPECT_EQ(instance.call(ffgl::kGetParamDisplayName, ffgl::mixedPointer(&query)).UIntValue, ffgl::kSuccess);
        EXPECT_STREQ(buffer, kParameters[i].displayName);
    }

    const struct {
        std::uint32_t index;
        float sent;
        float stored;
        const char* text;
    } cases[] = {
        {1, 7.5f, 7.5f, "7.500000"},                   // "Size": its own range, unscaled
        {2, 0.5f, 0.5f, "0.500000"},                   // "Life" at its minimum
        {3, 1.75f, 1.75f, "1.750000"},                 // "Drift"
        {17, 1e10f, 1e10f, "10000000000.0000"},      // "Inertia": "%f" cut to 16 characters
        {15, 9.0f, 9.0f, "9.000000"},                  // "Material" "Sparks"
        {15, 12.0f, 0.0f, "0.000000"},                 // past the last label: label 0
        {21, -1.0f, 0.0f, "0.000000"},                 // "Render_Scale" below the first label
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kParameters[c.index].name);
        SetParameterStruct change{c.index, ffgl::mixedUInt(floatToBits(c.sent))};
        EXPECT_EQ(instance.call(ffgl::kSetParameter, ffgl::mixedPointer(&change)).UIntValue, ffgl::kSuccess);
        EXPECT_EQ(bitsToFloat(instance.call(ffgl::kGetParameter, ffgl::mixedUInt(c.index)).UIntValue), c.stored);
        const char* text =
            static_cast<const char*>(instance.call(ffgl::kGetParameterDisplay, ffgl::mixedUInt(c.index)).PointerValue);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text);
    }
}
