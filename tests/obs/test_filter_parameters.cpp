// The plug-in's parameters as OBS controls and settings, from a description alone (libobs's
// settings objects; no OBS running): which control each kind gets, the defaults with the
// module's own for opaque sources, and the FFGL values read back from any setting.
#include <gtest/gtest.h>

#include <obs-module.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ffgl/abi.h"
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
