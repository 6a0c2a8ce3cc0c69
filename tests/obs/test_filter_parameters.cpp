// The plug-in's parameters as OBS controls and settings, from a description alone (libobs's
// settings objects; no OBS running): which control each kind gets, the sliders' steps, the
// defaults with the module's own for opaque sources, and the FFGL values read back from any
// setting.
#include <gtest/gtest.h>

#include <obs-module.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ffgl/abi.h"
#include "fxhost/plugin/plugin.h"
#include "obs/filter_parameters.h"

namespace {

fxhost::ParameterInfo parameter(std::uint32_t index, const std::string& name, std::uint32_t type, float defaultValue,
                                float min = 0, float max = 1, std::vector<fxhost::ParameterElement> elements = {}) {
    fxhost::ParameterInfo p;
    p.index = index;
    p.name = name;
    p.type = type;
    p.defaultValue = defaultValue;
    p.min = min;
    p.max = max;
    p.elements = std::move(elements);
    return p;
}

fxhost::PluginDescription description() {
    fxhost::PluginDescription d;
    d.name = "Test";
    d.parameters = {
        parameter(0, "Drift", ffgl::kTypeStandard, 0.4f, 0, 2),
        parameter(1, "Body_Emit", ffgl::kTypeStandard, 0.35f),  // the module's own default: 0
        parameter(2, "Keep", ffgl::kTypeStandard, 0.25f, 0, 0.8f),  // its own default 1, past the range
        parameter(3, "Material", ffgl::kTypeOption, 2, 0, 2, {{"None", 0}, {"Auto", 1}, {"Sparks", 2}}),
        parameter(4, "Mirror", ffgl::kTypeBoolean, 1),
        parameter(5, "Burst", ffgl::kTypeEvent, 0),
        parameter(6, "Caption", ffgl::kTypeText, 0),
    };
    return d;
}

struct Settings {
    Settings() : data(obs_data_create()) {}
    ~Settings() { obs_data_release(data); }
    obs_data_t* data;
};

TEST(FilterParameters, EachKindGetsItsControlAndTextIsLeftOut) {
    const std::vector<fxobs::FilterParameter> parameters = fxobs::filterParameters(description());
    struct Expected {
        const char* name;
        fxobs::Control control;
        const char* label;
    };
    const Expected expected[] = {
        {"Drift", fxobs::Control::Slider, "Drift"},       {"Body_Emit", fxobs::Control::Slider, "Body Emit"},
        {"Keep", fxobs::Control::Slider, "Keep"},         {"Material", fxobs::Control::List, "Material"},
        {"Mirror", fxobs::Control::Checkbox, "Mirror"},   {"Burst", fxobs::Control::Button, "Burst"},
    };
    ASSERT_EQ(parameters.size(), std::size(expected));
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        EXPECT_EQ(parameters[i].ffgl.name, expected[i].name);
        EXPECT_EQ(parameters[i].control, expected[i].control) << expected[i].name;
        EXPECT_EQ(parameters[i].label, expected[i].label);
    }
}

TEST(FilterParameters, PropertiesSpanEachParameterAndListTheLabels) {
    const std::vector<fxobs::FilterParameter> parameters = fxobs::filterParameters(description());
    obs_properties_t* properties = obs_properties_create();
    fxobs::addProperties(properties, parameters, nullptr, nullptr);
    obs_property_t* drift = obs_properties_get(properties, "Drift");
    ASSERT_NE(drift, nullptr);
    EXPECT_EQ(obs_property_get_type(drift), OBS_PROPERTY_FLOAT);
    EXPECT_DOUBLE_EQ(obs_property_float_min(drift), 0.0);
    EXPECT_DOUBLE_EQ(obs_property_float_max(drift), 2.0);
    obs_property_t* material = obs_properties_get(properties, "Material");
    ASSERT_NE(material, nullptr);
    ASSERT_EQ(obs_property_list_item_count(material), 3u);
    EXPECT_STREQ(obs_property_list_item_name(material, 2), "Sparks");
    EXPECT_EQ(obs_property_get_type(obs_properties_get(properties, "Mirror")), OBS_PROPERTY_BOOL);
    EXPECT_EQ(obs_property_get_type(obs_properties_get(properties, "Burst")), OBS_PROPERTY_BUTTON);
    EXPECT_EQ(obs_properties_get(properties, "Caption"), nullptr);
    obs_properties_destroy(properties);
}

// A slider's step, as OBS gives it.
double stepOf(const fxobs::FilterParameter& p) {
    obs_properties_t* properties = obs_properties_create();
    fxobs::addProperties(properties, {p}, nullptr, nullptr);
    const double step = obs_property_float_step(obs_properties_get(properties, p.ffgl.name.c_str()));
    obs_properties_destroy(properties);
    return step;
}

// OBS snaps a typed value to the slider's grid min + k * step.
double snapped(const fxobs::FilterParameter& p, double value) {
    const double step = stepOf(p);
    return p.ffgl.min + std::round((value - p.ffgl.min) / step) * step;
}

bool isPowerOfTen(double step) {
    const double exponent = std::round(std::log10(step));
    return std::fabs(step - std::pow(10.0, exponent)) <= 1e-12 * step;
}

TEST(FilterParameters, SliderStepsAreDecimalAndHoldTheDefault) {
    const struct {
        float min, max, defaultValue;
        double step;
        const char* what;
    } cases[] = {
        {0, 1, 0.35f, 0.001, "a range of 1"},
        {1, 8, 2.5f, 0.001, "7: 0.007 put 2.5 off the grid"},
        {0, 0.99f, 0.94f, 0.001, "0.99: 0.00099 put 0.94 off the grid"},
        {0.5f, 6, 2, 0.001, "from 0.5"},
        {0, 100, 50, 0.1, "a wide range"},
        {0, 10000, 3, 0.1, "no coarser than 0.1"},
        {0, 1, 0.12345f, 0.00001, "a default of five decimals"},
        {0.0005f, 1, 0.5f, 0.0001, "a start of four decimals"},
        {0, 1, 1.0f / 3, 1e-6, "no decimal step holds a third: the finest"},
        {0, 0, 0, 0.001, "an empty range"},
    };
    for (const auto& c : cases) {
        fxobs::FilterParameter p;
        p.ffgl = parameter(0, "P", ffgl::kTypeStandard, c.defaultValue, c.min, c.max);
        p.defaultValue = c.defaultValue;
        EXPECT_NEAR(stepOf(p), c.step, c.step * 1e-9) << c.what;
    }
}

// Every slider of the plug-in keeps its defaults and every multiple of 0.1 in its range as
// typed ("Size" 2.5 came out as 2.498 with a step of 0.007).
TEST(FilterParameters, EverySliderOfThePluginKeepsItsDefaultsAndTenths) {
    const fxhost::Plugin library(FX_PLUGIN_PATH);
    const std::vector<fxobs::FilterParameter> parameters = fxobs::filterParameters(fxhost::queryDescription(library));
    int sliders = 0;
    for (const fxobs::FilterParameter& p : parameters) {
        if (p.control != fxobs::Control::Slider) continue;
        ++sliders;
        SCOPED_TRACE(p.ffgl.name);
        const double step = stepOf(p), span = static_cast<double>(p.ffgl.max) - p.ffgl.min;
        EXPECT_TRUE(isPowerOfTen(step)) << step;
        EXPECT_GE(span / step, 500) << "a slider of too few steps";
        std::vector<double> typed = {p.ffgl.defaultValue, p.defaultValue};
        for (int k = static_cast<int>(std::ceil(p.ffgl.min * 10 - 1e-6)); k <= std::floor(p.ffgl.max * 10 + 1e-6); ++k)
            typed.push_back(k / 10.0);
        for (const double value : typed)
            EXPECT_NEAR(snapped(p, value), value, 1e-6) << "typed " << value << ", step " << step;
    }
    EXPECT_GE(sliders, 15);
}

TEST(FilterParameters, DefaultsAreThePluginsExceptTheOpaqueSourceTableWithinRange) {
    const std::vector<fxobs::FilterParameter> parameters = fxobs::filterParameters(description());
    Settings settings;
    fxobs::setDefaults(settings.data, parameters);
    const std::vector<float> values = fxobs::settingValues(settings.data, parameters);
    const std::vector<float> expected = {0.4f, 0.0f, 0.8f, 2.0f, 1.0f, 0.0f};
    EXPECT_EQ(values, expected);
}

TEST(FilterParameters, AnySettingReadsAsAValueThePluginTakes) {
    const std::vector<fxobs::FilterParameter> parameters = fxobs::filterParameters(description());
    struct Case {
        const char* what;
        void (*set)(obs_data_t*);
        std::size_t index;
        float value;
    };
    const Case cases[] = {
        {"a slider value", [](obs_data_t* s) { obs_data_set_double(s, "Drift", 1.5); }, 0, 1.5f},
        {"past the top", [](obs_data_t* s) { obs_data_set_double(s, "Drift", 7); }, 0, 2.0f},
        {"below the bottom", [](obs_data_t* s) { obs_data_set_double(s, "Drift", -1); }, 0, 0.0f},
        {"NaN: the default",
         [](obs_data_t* s) { obs_data_set_double(s, "Drift", std::numeric_limits<double>::quiet_NaN()); }, 0, 0.4f},
        {"an option by position", [](obs_data_t* s) { obs_data_set_int(s, "Material", 1); }, 3, 1.0f},
        {"an option past the list", [](obs_data_t* s) { obs_data_set_int(s, "Material", 9); }, 3, 2.0f},
        {"an option below the list", [](obs_data_t* s) { obs_data_set_int(s, "Material", -4); }, 3, 0.0f},
        {"a checkbox off", [](obs_data_t* s) { obs_data_set_bool(s, "Mirror", false); }, 4, 0.0f},
    };
    for (const Case& c : cases) {
        Settings settings;
        fxobs::setDefaults(settings.data, parameters);
        c.set(settings.data);
        EXPECT_EQ(fxobs::settingValues(settings.data, parameters)[c.index], c.value) << c.what;
    }
}

}  // namespace
