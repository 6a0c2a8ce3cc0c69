// The debris materials as data: the record layout, the ten presets (written out here field
// by field, across the materials, so a slip in the row-by-row table shows), the "Material"
// option's labels and rows, the selection and the uniform values.
#include "debris/materials.h"
#include "debris/step_values.h"
#include "framework/common_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using fx::debris::DebrisMaterial;
using fx::debris::kDebrisMaterials;

// One field of the record, read through its byte offset as float (or int for mShape).
struct FieldRow {
    // Printed when a value differs, and compared with "mShape" to find the one field that has to
    // be read as an integer.
    const char* name;
    std::size_t offset;
    // The index is the row in kDebrisMaterials, so each line below holds one field for all ten
    // presets.
    float values[10];  // Fragment, Solid, Leaf Paper, Water, Viscous, Gas Fire, Light, Sparks, Sand Dust, Digital
};

// Expands to the first two initializers of a FieldRow, the name as text and the byte offset. Both
// come from the same token, so the printed name cannot drift from the field that is read.
#define FIELD(f) #f, offsetof(DebrisMaterial, f)
// Kept in the order in which the record declares its fields, since the layout test expects entry k
// at byte 4 * k. A field added to the record needs its line at the same position here.
const FieldRow kFields[] = {
    {FIELD(mG), {0.03f, 4.9f, 4.9f, 4.9f, 4.9f, -0.9f, 0, 2.2f, 4.9f, 3}},
    {FIELD(mTau), {0.3f, 2.5f, 0.09f, 1.5f, 0.9f, 0.45f, 0.35f, 0.7f, 0.22f, 0.6f}},
    {FIELD(mInherit), {2, 1.2f, 1.4f, 1.3f, 0.9f, 0.8f, 0.7f, 1.6f, 1.1f, 1}},
    {FIELD(mPop), {0.13f, 0.35f, 0.2f, 0.45f, 0.15f, 0.1f, 0.08f, 0.3f, 0.15f, 0.12f}},
    {FIELD(mSpin), {3.5f, 6, 1.5f, 0, 0, 0.8f, 0, 0, 0, 0}},
    {FIELD(mFlutA), {0, 0, 0.28f, 0, 0, 0, 0, 0, 0, 0}},
    {FIELD(mFlutW), {0, 0, 5, 0, 0, 0, 0, 0, 0, 0}},
    {FIELD(mStretch), {0, 0, 0, 0.12f, 0.25f, 0, 0, 0.35f, 0.05f, 0}},
    {FIELD(mExpand), {0, 0, 0, 0, 0, 2.2f, 0, 0, 0, 0}},
    {FIELD(mTwinkle), {0, 0, 0, 0, 0, 0, 1, 0.3f, 0, 0}},
    {FIELD(mAdditive), {0, 0, 0, 0, 0, 0.5f, 1, 1, 0, 0}},
    {FIELD(mLife), {1.8f, 2.2f, 3, 1.4f, 1.6f, 2, 1, 0.9f, 1.6f, 1.2f}},
    {FIELD(mSizeMin), {0.012f, 0.012f, 0.016f, 0.004f, 0.008f, 0.02f, 0.006f, 0.004f, 0.003f, 0.008f}},
    {FIELD(mSizeMax), {0.034f, 0.03f, 0.032f, 0.012f, 0.022f, 0.045f, 0.016f, 0.01f, 0.007f, 0.02f}},
    {FIELD(mSpawn), {1, 1, 1, 2.2f, 1, 1.2f, 1.6f, 2, 3, 1.2f}},
    {FIELD(mDrip), {0, 0, 0, 1, 1, 0, 0, 0, 0, 0}},
    {FIELD(mQuant), {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    {FIELD(mTurb), {0, 0, 0, 0, 0, 0.25f, 0.05f, 0, 0.02f, 0}},
    {FIELD(mShape), {0, 1, 2, 3, 3, 4, 5, 6, 7, 8}},
    {FIELD(mSizeBy), {0.3f, 1, 0.5f, -1, -0.5f, 1, 0, -0.3f, 0, 0.5f}},
    {FIELD(mRest), {0.25f, 0.45f, 0.1f, 0.05f, 0, 0, 0, 0.5f, 0.2f, 0.3f}},
    {FIELD(mFric), {0.4f, 0.3f, 0.6f, 0.25f, 0.9f, 0.05f, 0, 0.2f, 0.5f, 0.3f}},
    {FIELD(mCollide), {1, 1, 1, 1, 1, 1, 0, 1, 1, 1}},
};
#undef FIELD

// 23 fields of 4 bytes make 92, and the offsets must run 0, 4, 8 up to 88 for mCollide, which
// leaves no room for padding. mShape is entry 18 and so sits at byte 72.
TEST(DebrisMaterial, IsTwentyThreeFourByteFieldsInTableOrder) {
    ASSERT_EQ(sizeof(DebrisMaterial), 92u);
    ASSERT_EQ(std::size(kFields), 23u);
    for (std::size_t k = 0; k < std::size(kFields); ++k) EXPECT_EQ(kFields[k].offset, 4 * k) << kFields[k].name;
    // A float in this place would have the same size and offset, so only a check of the type
    // itself notices the difference.
    EXPECT_TRUE((std::is_same_v<decltype(DebrisMaterial::mShape), std::int32_t>));
}

TEST(DebrisMaterial, TheTenPresetsHoldTheirExactValues) {
    // A fatal check, because the loops below index rows 0 to 9 without looking at the size again.
    ASSERT_EQ(kDebrisMaterials.size(), 10u);
    for (const FieldRow& field : kFields) {
        for (std::size_t row = 0; row < 10; ++row) {
            // Start of the preset plus the field's offset, counted in bytes, so one loop can reach
            // every field whatever its type.
            const auto* bytes = reinterpret_cast<const unsigned char*>(&kDebrisMaterials[row]) + field.offset;
            // The bits of a small integer are no such float: a 1 read as a float would be about
            // 1.4e-45. The expected number is turned into an integer instead.
            if (std::string(field.name) == "mShape") {
                std::int32_t shape;
                std::memcpy(&shape, bytes, sizeof shape);
                EXPECT_EQ(shape, static_cast<std::int32_t>(field.values[row])) << "row " << row;
            } else {
                float value;
                // Copying the bytes avoids reading them through a pointer of another type, which
                // C++ does not allow for an unsigned char pointer cast to float.
                std::memcpy(&value, bytes, sizeof value);
                EXPECT_EQ(value, field.values[row]) << field.name << " row " << row;  // exact floats
            }
        }
    }
}

// Each label of the "Material" parameter, chosen by its index as a host does, switches
// debris and picks its preset.
TEST(MaterialOption, EachLabelOfTheParameterPicksItsPreset) {
    ffglqs::ParamList params;
    // The list is built by the same call that supplies the common parameters, so the labels
    // compared below are its own and not a second copy.
    fx::appendCommonParams(params, false, 0);
    const ffglqs::Param* material = params.find("Material");
    ASSERT_NE(material, nullptr);
    // Marks the cases whose expected row is whatever Auto row is passed in. It is never handed to
    // the selection itself.
    constexpr int kAuto = -1;  // the effect's Auto row
    const struct {
        const char* label;
        bool debris;
        int row;
    } cases[] = {
        {"None", false, kAuto},  {"Auto", true, kAuto},  {"Fragment", true, 0}, {"Solid", true, 1},
        {"Leaf Paper", true, 2}, {"Water", true, 3},     {"Viscous", true, 4},  {"Gas Fire", true, 5},
        {"Light", true, 6},      {"Sparks", true, 7},    {"Sand Dust", true, 8}, {"Digital", true, 9},
    };
    const std::vector<std::string>& labels = material->elements();
    // The loop walks both lists with one index, so a label added or removed has to stop the test
    // here.
    ASSERT_EQ(labels.size(), std::size(cases));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i], cases[i].label);
        // The option's value is the label's index. Two labels come before the materials, so
        // "Fragment" at index 2 is row 0 and "Digital" at index 11 is row 9.
        const float index = static_cast<float>(i);
        EXPECT_EQ(fx::debris::debrisWanted(index, 1.0f), cases[i].debris) << labels[i];
        // Two different Auto rows tell a row that is passed through from a fixed one: "Auto" must
        // give 2 and then 7, while "Sparks" gives 7 both times. "None" passes the Auto row through
        // as well, and debrisWanted is what keeps debris off for it.
        for (int autoRow : {2, 7})
            EXPECT_EQ(fx::debris::materialRowFor(index, autoRow), cases[i].row == kAuto ? autoRow : cases[i].row)
                << labels[i] << " with Auto row " << autoRow;
    }
}

// Both conditions must hold: the material index rounds to something other than 0, and the amount
// is strictly above 0.001. That is why 0.49 with a full amount stays off while 0.5 turns debris
// on, and why a NaN index counts as no material.
TEST(MaterialSelection, DebrisRunsOnlyWithAMaterialAndAnAmountAboveAThousandth) {
    const struct {
        const char* name;
        float material, amount;
        bool wanted;
    } cases[] = {
        {"None with full amount", 0, 1, false},
        {"Sparks at 0", 9, 0, false},
        {"Sparks at 0.001", 9, 0.001f, false},
        {"Sparks at 0.0011", 9, 0.0011f, true},
        {"Auto at 0.35", 1, 0.35f, true},
        {"an index just under a half rounds to None", 0.49f, 1, false},
        {"a half rounds away from zero to Auto", 0.5f, 1, true},
        {"a negative amount", 3, -1, false},
        {"NaN material", std::nanf(""), 1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(fx::debris::debrisWanted(c.material, c.amount), c.wanted) << c.name;
}

// The index is rounded first; 1 then means the Auto row, and higher indices lose the two leading
// labels. So 10.5 becomes 11 and row 9, and 15 would be row 13 but is held at 9. The Auto row is
// held to 0 to 9 too, which keeps the result a valid index into the presets.
TEST(MaterialSelection, AutoTakesTheEffectsRowAndRowsAreClamped) {
    const struct {
        const char* name;
        float material;
        int autoRow, row;
    } cases[] = {
        {"Auto in ZirEvarodive is Sparks", 1, 7, 7},
        {"Auto with another effect's choice", 1, 2, 2},
        {"Fragment", 2, 7, 0},
        {"Digital", 11, 7, 9},
        {"2.4 rounds to Fragment", 2.4f, 7, 0},
        {"10.5 rounds to Digital", 10.5f, 7, 9},
        {"past the last label clamps to Digital", 15, 7, 9},
        {"an Auto row out of range clamps", 1, 12, 9},
        {"a negative Auto row clamps", 1, -3, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(fx::debris::materialRowFor(c.material, c.autoRow), c.row) << c.name;
}

// Searches by name, so the tests do not depend on the order of the uniforms.
float uniformValue(const fx::debris::FloatUniform* begin, const fx::debris::FloatUniform* end, const char* name) {
    for (auto* u = begin; u != end; ++u)
        if (std::string(u->name) == name) return u->value;
    // This failure does not end the test, so a value is still returned. NaN equals nothing, so a
    // comparison made with it fails as well.
    ADD_FAILURE() << "no uniform " << name;
    return NAN;
}

TEST(MaterialUniforms, SimulationGetsSixteenWithCollideScaledAndGroundAsIs) {
    const DebrisMaterial& sparks = kDebrisMaterials[7];
    // 0.5 is the "Collide" amount and 0.25 the ground, chosen to differ so that swapping them
    // would show.
    const auto u = fx::debris::simulationUniforms(sparks, 0.5f, 0.25f);
    const char* names[] = {"mG", "mTau", "mInherit", "mPop", "mSpin", "mLife", "mSizeMin", "mSizeMax",
                           "mSpawn", "mDrip", "mTurb", "mSizeBy", "mRest", "mFric", "mCollide", "mFloor"};
    ASSERT_EQ(u.size(), std::size(names));
    // Sixteen different names all found among exactly sixteen entries leave no room for a
    // duplicate or an extra uniform.
    for (const char* name : names) (void)uniformValue(u.data(), u.data() + u.size(), name);
    auto at = [&](const char* name) { return uniformValue(u.data(), u.data() + u.size(), name); };
    EXPECT_EQ(at("mG"), 2.2f);
    EXPECT_EQ(at("mTau"), 0.7f);
    EXPECT_EQ(at("mSizeBy"), -0.3f);
    EXPECT_EQ(at("mRest"), 0.5f);
    // The preset's 1 times the amount 0.5.
    EXPECT_EQ(at("mCollide"), 0.5f);
    EXPECT_EQ(at("mFloor"), 0.25f);

    // "Light" has no contact whatever "Collide" says.
    const auto light = fx::debris::simulationUniforms(kDebrisMaterials[6], 1.0f, 1.0f);
    // The preset holds 0 here, so even the full amount of 1 leaves 0.
    EXPECT_EQ(uniformValue(light.data(), light.data() + light.size(), "mCollide"), 0.0f);
}

TEST(MaterialUniforms, RenderGetsTheEightLookFields) {
    // "Leaf Paper" is the one preset whose mFlutA and mFlutW are not zero, so a mix-up of those
    // two shows.
    const DebrisMaterial& leaf = kDebrisMaterials[2];
    const auto u = fx::debris::renderUniforms(leaf);
    auto at = [&](const char* name) { return uniformValue(u.data(), u.data() + u.size(), name); };
    EXPECT_EQ(at("mLife"), 3.0f);
    EXPECT_EQ(at("mStretch"), 0.0f);
    EXPECT_EQ(at("mExpand"), 0.0f);
    EXPECT_EQ(at("mTwinkle"), 0.0f);
    EXPECT_EQ(at("mAdditive"), 0.0f);
    EXPECT_EQ(at("mQuant"), 0.0f);
    EXPECT_EQ(at("mFlutA"), 0.28f);
    EXPECT_EQ(at("mFlutW"), 5.0f);
    // Together with the eight names looked up above, this rules out any further uniform.
    EXPECT_EQ(u.size(), 8u);
}

// The seed is the counter modulo 9973, times 0.61803, plus 1: 9973 gives remainder 0 and seed 1,
// and 9974 repeats the seed of frame 1. The remainder has to be taken on the integer, since a
// float cannot hold 4294967295 and would round it to 4294967296, one remainder further.
TEST(DebrisStepValues, SeedFollowsTheFrameCounter) {
    EXPECT_FLOAT_EQ(fx::debris::debrisSeed(1), 1.61803f);
    EXPECT_FLOAT_EQ(fx::debris::debrisSeed(9973), 1.0f);
    EXPECT_FLOAT_EQ(fx::debris::debrisSeed(9974), 1.61803f);
    EXPECT_EQ(fx::debris::debrisSeed(9972), static_cast<float>(9972) * 0.61803f + 1.0f);
    // The last count before the counter wraps: 4294967295 = 430659 * 9973 + 5088.
    EXPECT_EQ(fx::debris::debrisSeed(4294967295u), 5088.0f * 0.61803f + 1.0f);
}

TEST(DebrisStepValues, AspectOfTheEffectPicture) {
    EXPECT_FLOAT_EQ(fx::debris::debrisAspect(96, 54), 96.0f / 54.0f);
    EXPECT_FLOAT_EQ(fx::debris::debrisAspect(960, 540), 16.0f / 9.0f);
    // A height of zero gives a fixed 1.7778 instead of a division by zero, whatever the width.
    EXPECT_FLOAT_EQ(fx::debris::debrisAspect(16, 0), 1.7778f);
    EXPECT_FLOAT_EQ(fx::debris::debrisAspect(0, 0), 1.7778f);
}

}  // namespace
