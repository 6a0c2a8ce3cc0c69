// The common parameters: which rows are added, in what order, with what kinds, defaults,
// ranges and labels; and the display names.
#include "effects/red_particles/vyrn_zir_evarodive.h"
#include "ffgl/abi.h"
#include "framework/common_params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// One expected parameter. labels stays empty for ranged rows, and expectRow then requires the
// parameter to have no elements.
struct Row {
    const char* name;
    uint32_t type;
    float defaultValue, minimum, maximum;
    std::vector<std::string> labels;
};

constexpr uint32_t kRanged = ffgl::kTypeStandard;
constexpr uint32_t kOption = ffgl::kTypeOption;

// Twelve labels, matching the Material row's range of 0 to 11. A new label needs a higher maximum
// there too.
const std::vector<std::string> kMaterialLabels = {"None",     "Auto",   "Fragment", "Solid",     "Leaf Paper", "Water",
                                                  "Viscous",  "Gas Fire", "Light",  "Sparks",    "Sand Dust",  "Digital"};

// Every common row with the defaults of mask mode 0, in order.
const std::vector<Row> kAllRows = {
    {"Motion_Mode", kOption, 0, 0, 1, {"No Motion", "Motion"}},
    {"Motion", kRanged, 1, 0, 1, {}},
    {"Motion_Sens", kRanged, 0.6f, 0, 1, {}},
    {"Motion_Decay", kRanged, 0.92f, 0, 0.99f, {}},
    {"Studio_3D", kRanged, 0, 0, 1, {}},
    {"Debris", kRanged, 0.35f, 0, 1, {}},
    {"Collide", kRanged, 1, 0, 1, {}},
    {"Ground", kRanged, 1, 0, 1, {}},
    {"Material", kOption, 0, 0, 11, kMaterialLabels},
    {"Edge_Smooth", kRanged, 0.8f, 0, 1, {}},
    {"Inertia", kRanged, 1, 0, 2, {}},
    {"Scope", kOption, 1, 0, 1, {"Full Frame", "Person"}},
    {"Mask_Source", kOption, 0, 0, 1, {"Alpha (RivOvuve)", "Luma Key"}},
    {"Luma_Key", kRanged, 0.12f, 0, 1, {}},
    {"Render_Scale", kOption, 0, 0, 3, {"Auto", "Full", "75%", "50%"}},
};

std::vector<std::string> namesOf(const ffglqs::ParamList& params) {
    std::vector<std::string> names;
    for (const auto& param : params) names.push_back(param->name());
    return names;
}

// These checks are not fatal, so one run shows every field that differs, with the row's name
// beside most of them.
void expectRow(const ffglqs::Param& param, const Row& row) {
    EXPECT_EQ(param.name(), row.name);
    EXPECT_EQ(param.type(), row.type) << row.name;
    EXPECT_FLOAT_EQ(param.defaultValue(), row.defaultValue) << row.name;
    EXPECT_FLOAT_EQ(param.minimum(), row.minimum) << row.name;
    EXPECT_FLOAT_EQ(param.maximum(), row.maximum) << row.name;
    EXPECT_EQ(param.elements(), row.labels) << row.name;
}

}  // namespace

TEST(CommonParams, AllRowsWithKindsDefaultsRangesAndLabels) {
    ffglqs::ParamList params;
    // The return value says whether the motion rows were added. They are here, because the list
    // holds no Motion_Sens yet.
    EXPECT_TRUE(fx::appendCommonParams(params, true, 0));
    ASSERT_EQ(params.size(), kAllRows.size());
    for (size_t i = 0; i < kAllRows.size(); ++i) expectRow(*params.at(i), kAllRows[i]);
}

// An effect with its own Motion_Sens loses all four motion rows, not just the one with the same
// name. From the full 15 that leaves 11, and leaving out Studio_3D as well makes 10. The first
// common row moves accordingly, from Motion_Mode to Studio_3D or Debris.
TEST(CommonParams, ConditionalRows) {
    const struct {
        const char* name;
        bool ownMotionSens;
        bool studio3D;
        bool motionAdded;
        size_t rows;
        const char* firstCommon;
    } cases[] = {
        {"motion rows and studio 3D", false, true, true, 15, "Motion_Mode"},
        {"motion rows, no studio 3D", false, false, true, 14, "Motion_Mode"},
        {"own Motion_Sens, studio 3D", true, true, false, 11, "Studio_3D"},
        {"own Motion_Sens, no studio 3D", true, false, false, 10, "Debris"},
    };
    for (const auto& c : cases) {
        ffglqs::ParamList params;
        // A row of the effect's own comes first, so the test also shows that common rows are
        // appended behind what is already there.
        params.add(std::make_unique<ffglqs::ParamRange>("Glow", 0.5f, 0.0f, 1.0f));
        if (c.ownMotionSens) params.add(std::make_unique<ffglqs::ParamRange>("Motion_Sens", 0.3f, 0.0f, 1.0f));
        const size_t own = params.size();
        EXPECT_EQ(fx::appendCommonParams(params, c.studio3D, 0), c.motionAdded) << c.name;
        ASSERT_EQ(params.size(), own + c.rows) << c.name;
        EXPECT_EQ(params.at(own)->name(), c.firstCommon) << c.name;

        // The rows that are there keep their relative order.
        std::vector<std::string> expected = namesOf(params);
        // Cuts off the effect's own rows so that only the appended ones are compared.
        expected.erase(expected.begin(), expected.begin() + static_cast<long>(own));
        // Collects the full table's names that are present, in table order. A swapped, repeated or
        // unknown row makes the two lists differ.
        std::vector<std::string> all;
        for (const Row& row : kAllRows) {
            const std::string name = row.name;
            if (std::find(expected.begin(), expected.end(), name) != expected.end()) all.push_back(name);
        }
        EXPECT_EQ(expected, all) << c.name;
        EXPECT_EQ(params.find("Studio_3D") != nullptr, c.studio3D) << c.name;
        EXPECT_EQ(params.find("Motion_Mode") != nullptr, c.motionAdded) << c.name;
    }
}

// Mode 1 preselects the luma key and mode 2 the full frame. Values outside 0..2, such as 5 and -1,
// give the same defaults as mode 0.
TEST(CommonParams, MaskModePicksScopeAndMaskSourceDefaults) {
    const struct {
        int mode;
        float scope, maskSource;
    } cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 0, 0}, {5, 1, 0}, {-1, 1, 0}};
    for (const auto& c : cases) {
        ffglqs::ParamList params;
        fx::appendCommonParams(params, false, c.mode);
        EXPECT_EQ(params.find("Scope")->defaultValue(), c.scope) << c.mode;
        EXPECT_EQ(params.find("Mask_Source")->defaultValue(), c.maskSource) << c.mode;
        // The current value has to start at the default that the mode picked, not at a fixed one.
        EXPECT_EQ(params.find("Scope")->value(), c.scope) << c.mode;
    }
}

TEST(DisplayNames, UnderscoresBecomeBlanksAndNamesStay) {
    EXPECT_EQ(fx::displayNameFor("Edge_Smooth"), "Edge Smooth");
    EXPECT_EQ(fx::displayNameFor("Mix"), "Mix");
    // Each underscore becomes one blank: a pair gives two, and one at the end leaves a trailing
    // blank.
    EXPECT_EQ(fx::displayNameFor("A__B_"), "A  B ");

    ffglqs::ParamList params;
    params.add(std::make_unique<ffglqs::ParamRange>("Body_Emit", 0.35f, 0.0f, 1.0f));
    fx::appendCommonParams(params, true, 0);
    // Runs over the whole list after the common rows are in, so the effect's own rows get display
    // names too. The internal names must not change, since lookups such as find("Mask_Source") use
    // them.
    fx::applyDisplayNames(params);
    for (const auto& param : params) {
        EXPECT_EQ(param->displayName(), fx::displayNameFor(param->name()));
        EXPECT_EQ(param->name().find(' '), std::string::npos) << "names keep their underscores";
    }
    EXPECT_EQ(params.at(0)->displayName(), "Body Emit");
}

// Eleven rows of the effect's own are followed by eleven common ones. The effect brings its own
// Motion_Sens, so the four motion rows at the head of the table are left out. A change to the
// order or number of rows on either side shows up here.
TEST(ZirEvarodiveParams, TwentyTwoInHostOrder) {
    const fx::VYRN_ZirEvarodive effect;
    const std::vector<Row> own = {
        {"Density", kRanged, 0.9f, 0, 1, {}},      {"Size", kRanged, 2.5f, 1, 8, {}},
        {"Life", kRanged, 2, 0.5f, 6, {}},         {"Drift", kRanged, 0.4f, 0, 2, {}},
        {"Body_Emit", kRanged, 0.35f, 0, 1, {}},   {"Glow", kRanged, 0.5f, 0, 1, {}},
        {"Keep", kRanged, 0.25f, 0, 1, {}},        {"Motion_Sens", kRanged, 0.6f, 0, 1, {}},
        {"Motion_Decay", kRanged, 0.94f, 0, 0.99f, {}}, {"Volume_3D", kRanged, 0, 0, 1, {}},
        {"Mix", kRanged, 1, 0, 1, {}},
    };
    const ffglqs::ParamList& params = effect.params();
    // Fatal on purpose: the loops below index params and the 22 shown names by position.
    ASSERT_EQ(params.size(), 22u);
    for (size_t i = 0; i < own.size(); ++i) expectRow(*params.at(i), own[i]);
    // Table index 4, Studio_3D, lands at 4 + 7 = 11, right after the effect's rows 0 to 10. The
    // last one, Render_Scale, goes from 14 to 21.
    for (size_t i = 4; i < kAllRows.size(); ++i) expectRow(*params.at(i + 7), kAllRows[i]);  // from Studio_3D on

    // Written out by hand instead of derived with displayNameFor, so a mistake in that function
    // cannot hide here.
    const char* const shown[] = {"Density",   "Size",        "Life",        "Drift",    "Body Emit", "Glow",
                                 "Keep",      "Motion Sens", "Motion Decay", "Volume 3D", "Mix",      "Studio 3D",
                                 "Debris",    "Collide",     "Ground",      "Material", "Edge Smooth", "Inertia",
                                 "Scope",     "Mask Source", "Luma Key",    "Render Scale"};
    for (size_t i = 0; i < params.size(); ++i) EXPECT_EQ(params.at(i)->displayName(), shown[i]) << i;
}
