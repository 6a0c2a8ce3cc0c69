// Presets: the flat JSON reader and writer, and matching entries to a plug-in's
// parameters with a warning for each one skipped.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ffgl/abi.h"
#include "fxhost/host_error.h"
#include "fxhost/plugin/preset.h"
#include "support/scratch_folder.h"

namespace {

using fxhost::PresetEntry;

// Two ranged parameters and an option, as a plug-in would describe them.
fxhost::PluginDescription lookDescription() {
    fxhost::PluginDescription d;
    fxhost::ParameterInfo density;
    density.index = 0;
    density.name = "Density";
    density.type = ffgl::kTypeStandard;
    density.defaultValue = 0.9f;
    density.hasRange = true;
    fxhost::ParameterInfo size = density;
    size.index = 1;
    size.name = "Motion_Sens";
    size.min = 1.0f;
    size.max = 8.0f;
    fxhost::ParameterInfo scope;
    scope.index = 2;
    scope.name = "Scope";
    scope.type = ffgl::kTypeOption;
    scope.elements = {{"Person", 0.0f}, {"Whole frame", 1.0f}};
    d.parameters = {density, size, scope};
    return d;
}

TEST(Preset, ReadsFlatObjects) {
    struct Case {
        const char* text;
        std::vector<PresetEntry> entries;
    };
    const Case cases[] = {
        {"{}", {}},
        {" \n{ }\n", {}},
        {R"({"Density": 0.5})", {{"Density", "0.5"}}},
        {R"({"a":-1.25e-3,"b":0,"c":10E+2})", {{"a", "-1.25e-3"}, {"b", "0"}, {"c", "10E+2"}}},
        {"{\n  \"Scope\": \"Whole frame\",\n  \"Mix\": 1\n}\n", {{"Scope", "Whole frame"}, {"Mix", "1"}}},
        {R"({"quote \" and \\ and \/": "tab\t"})", {{"quote \" and \\ and /", "tab\t"}}},
        {"\xEF\xBB\xBF{\"Density\": 0.5}\r\n", {{"Density", "0.5"}}},  // as Notepad saves it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<PresetEntry> entries = fxhost::parsePreset(c.text);
        ASSERT_EQ(entries.size(), c.entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].name, c.entries[i].name);
            EXPECT_EQ(entries[i].value, c.entries[i].value);
        }
    }
}

TEST(Preset, BrokenTextIsAnErrorNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "line 1: '{' expected"},
        {"[1, 2]", "'{' expected"},
        {"{\n\"Density\": 0.5,\n}", "line 3: a parameter name in double quotes expected"},
        {R"({"Density" 0.5})", "':' expected"},
        {R"({"Density": })", "a number or a string expected"},
        {R"({"Density": true})", "a number or a string expected"},
        {R"({"Density": 01})", "'}' expected"},
        {R"({"Density": 1.})", "digits expected after '.'"},
        {R"({"Density": 1e})", "digits expected in the exponent"},
        {R"({"Density": {"x": 1}})", "a number or a string expected"},
        {R"({"Density": "open)", "unterminated string"},
        {R"({"Density": "\u0041"})", "unsupported escape"},
        {"{\"Den\nsity\": 1}", "control character"},
        {R"({"Density": 0.5} x)", "text after the closing '}'"},
        {R"({"Density": 0.5)", "'}' expected"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF{}", "'{' expected"},  // one byte-order mark, not two
        {" \xEF\xBB\xBF{}", "'{' expected"},               // only at the very start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            fxhost::parsePreset(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const fxhost::HostError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(Preset, WrittenTextReadsBackTheSameEntries) {
    const std::vector<PresetEntry> entries = {{"Density", "0.899999976"}, {"Scope", "Whole frame"},
                                              {"Odd \"name\"", "-2"}};
    const std::vector<PresetEntry> back = fxhost::parsePreset(fxhost::formatPreset(entries));
    ASSERT_EQ(back.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(back[i].name, entries[i].name);
        EXPECT_EQ(back[i].value, entries[i].value);
    }
}

TEST(Preset, CurrentValuesRoundTripExactly) {
    const fxhost::PluginDescription description = lookDescription();
    const std::vector<float> values = {0.1f + 0.2f, 7.123457f, 1.0f};
    const std::vector<PresetEntry> entries = fxhost::presetEntries(description, values);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].value, "Whole frame");  // options by label
    const fxhost::ResolvedPreset resolved =
        fxhost::resolvePreset(fxhost::parsePreset(fxhost::formatPreset(entries)), description);
    EXPECT_TRUE(resolved.warnings.empty());
    ASSERT_EQ(resolved.values.size(), 3u);
    for (const auto& [index, value] : resolved.values) EXPECT_EQ(value, values[index]) << index;
}

TEST(Preset, UnknownNamesAndValuesOutOfRangeAreSkippedWithAWarning) {
    const std::vector<PresetEntry> entries = {
        {"Density", "0.25"},      {"Colour", "1"},         {"Motion Sens", "9"}, {"motion_sens", "2"},
        {"Scope", "Everything"}, {"Scope", "Whole frame"}, {"Density", "high"},
    };
    const fxhost::ResolvedPreset resolved = fxhost::resolvePreset(entries, lookDescription());
    const std::vector<std::pair<std::uint32_t, float>> expected = {{0, 0.25f}, {1, 2.0f}, {2, 1.0f}};
    EXPECT_EQ(resolved.values, expected);
    ASSERT_EQ(resolved.warnings.size(), 4u);
    EXPECT_NE(resolved.warnings[0].find("unknown parameter 'Colour'"), std::string::npos);
    EXPECT_NE(resolved.warnings[1].find("outside its range"), std::string::npos);
    EXPECT_NE(resolved.warnings[2].find("has no option 'Everything'"), std::string::npos);
    EXPECT_NE(resolved.warnings[3].find("not a number"), std::string::npos);
    for (const std::string& w : resolved.warnings) EXPECT_NE(w.find("skipped"), std::string::npos) << w;
}

TEST(Preset, FilesRoundTripAndBadFilesAreErrors) {
    const fxtest::ScratchFolder scratch("fxhost_preset");
    const std::vector<PresetEntry> entries = {{"Density", "0.5"}};
    fxhost::writePresetFile(scratch / "look.json", entries);
    EXPECT_EQ(fxhost::readPresetFile(scratch / "look.json")[0].value, "0.5");

    std::ofstream(scratch / "broken.json") << "{\"Density\": ";
    EXPECT_THROW(fxhost::readPresetFile(scratch / "broken.json"), fxhost::HostError);
    EXPECT_THROW(fxhost::readPresetFile(scratch / "missing.json"), fxhost::HostError);
    EXPECT_THROW(fxhost::writePresetFile(scratch / "no/such/folder/look.json", entries), fxhost::HostError);
}

// A preset is a few lines: a larger file (a device that never ends included) is refused
// unread, and a preset of many unknown names gives a few warnings and a count.
TEST(Preset, SizeAndWarningsAreBounded) {
    const fxtest::ScratchFolder scratch("fxhost_preset_bounds");
    std::ofstream(scratch / "large.json") << "{\"Density\": 0.5" << std::string(fxhost::kMaxPresetBytes, ' ') << "}";
    for (const std::string& path : {scratch / "large.json", std::string("/dev/zero")}) {
        try {
            fxhost::readPresetFile(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const fxhost::HostError& e) {
            EXPECT_NE(std::string(e.what()).find("preset '" + path + "' is larger than 1024 KB"), std::string::npos)
                << e.what();
        }
    }

    std::vector<PresetEntry> unknown;
    for (int i = 0; i < 15; ++i) unknown.push_back({"Nothing " + std::to_string(i), "1"});
    const fxhost::ResolvedPreset resolved = fxhost::resolvePreset(unknown, lookDescription());
    ASSERT_EQ(resolved.warnings.size(), static_cast<size_t>(fxhost::kMaxPresetWarnings) + 1);
    EXPECT_NE(resolved.warnings[9].find("'Nothing 9'"), std::string::npos);
    EXPECT_EQ(resolved.warnings.back(), "and 5 more entries skipped");
}

}  // namespace
