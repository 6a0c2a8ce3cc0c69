#include "debris/materials.h"

#include <algorithm>
#include <cmath>

namespace fx::debris {

// clang-format off
const std::array<DebrisMaterial, kMaterialCount> kDebrisMaterials = {{
    //  mG     mTau  mInh  mPop  mSpin mFlA  mFlW mStr  mExp mTw  mAdd mLife mSzMin  mSzMax mSpwn mDrip mQ mTurb mShape mSzBy mRest mFric mColl
    {0.03f, 0.3f,  2.0f, 0.13f, 3.5f, 0.0f,  0.0f, 0.0f,  0.0f, 0.0f, 0.0f, 1.8f, 0.012f, 0.034f, 1.0f, 0.0f, 0.0f, 0.0f,  0, 0.3f,  0.25f, 0.4f,  1.0f},  // Fragment
    {4.9f,  2.5f,  1.2f, 0.35f, 6.0f, 0.0f,  0.0f, 0.0f,  0.0f, 0.0f, 0.0f, 2.2f, 0.012f, 0.03f,  1.0f, 0.0f, 0.0f, 0.0f,  1, 1.0f,  0.45f, 0.3f,  1.0f},  // Solid
    {4.9f,  0.09f, 1.4f, 0.2f,  1.5f, 0.28f, 5.0f, 0.0f,  0.0f, 0.0f, 0.0f, 3.0f, 0.016f, 0.032f, 1.0f, 0.0f, 0.0f, 0.0f,  2, 0.5f,  0.1f,  0.6f,  1.0f},  // Leaf Paper
    {4.9f,  1.5f,  1.3f, 0.45f, 0.0f, 0.0f,  0.0f, 0.12f, 0.0f, 0.0f, 0.0f, 1.4f, 0.004f, 0.012f, 2.2f, 1.0f, 0.0f, 0.0f,  3, -1.0f, 0.05f, 0.25f, 1.0f},  // Water
    {4.9f,  0.9f,  0.9f, 0.15f, 0.0f, 0.0f,  0.0f, 0.25f, 0.0f, 0.0f, 0.0f, 1.6f, 0.008f, 0.022f, 1.0f, 1.0f, 0.0f, 0.0f,  3, -0.5f, 0.0f,  0.9f,  1.0f},  // Viscous
    {-0.9f, 0.45f, 0.8f, 0.1f,  0.8f, 0.0f,  0.0f, 0.0f,  2.2f, 0.0f, 0.5f, 2.0f, 0.02f,  0.045f, 1.2f, 0.0f, 0.0f, 0.25f, 4, 1.0f,  0.0f,  0.05f, 1.0f},  // Gas Fire
    {0.0f,  0.35f, 0.7f, 0.08f, 0.0f, 0.0f,  0.0f, 0.0f,  0.0f, 1.0f, 1.0f, 1.0f, 0.006f, 0.016f, 1.6f, 0.0f, 0.0f, 0.05f, 5, 0.0f,  0.0f,  0.0f,  0.0f},  // Light
    {2.2f,  0.7f,  1.6f, 0.3f,  0.0f, 0.0f,  0.0f, 0.35f, 0.0f, 0.3f, 1.0f, 0.9f, 0.004f, 0.01f,  2.0f, 0.0f, 0.0f, 0.0f,  6, -0.3f, 0.5f,  0.2f,  1.0f},  // Sparks
    {4.9f,  0.22f, 1.1f, 0.15f, 0.0f, 0.0f,  0.0f, 0.05f, 0.0f, 0.0f, 0.0f, 1.6f, 0.003f, 0.007f, 3.0f, 0.0f, 0.0f, 0.02f, 7, 0.0f,  0.2f,  0.5f,  1.0f},  // Sand Dust
    {3.0f,  0.6f,  1.0f, 0.12f, 0.0f, 0.0f,  0.0f, 0.0f,  0.0f, 0.0f, 0.0f, 1.2f, 0.008f, 0.02f,  1.2f, 0.0f, 1.0f, 0.0f,  8, 0.5f,  0.3f,  0.3f,  1.0f},  // Digital
}};
// clang-format on

const std::array<MaterialOption, 12> kMaterialOptions = {{
    {"None", kNoMaterial},
    {"Auto", kAutoMaterial},
    {"Fragment", 0},
    {"Solid", 1},
    {"Leaf Paper", 2},
    {"Water", 3},
    {"Viscous", 4},
    {"Gas Fire", 5},
    {"Light", 6},
    {"Sparks", 7},
    {"Sand Dust", 8},
    {"Digital", 9},
}};

namespace {

// The option index: nearest integer, halves away from zero; NaN counts as "None".
long optionIndex(float materialValue) {
    if (std::isnan(materialValue)) return 0;
    return static_cast<long>(std::round(std::clamp(materialValue, -1.0e6f, 1.0e6f)));
}

}  // namespace

bool debrisWanted(float materialValue, float debrisAmount) {
    return optionIndex(materialValue) != 0 && debrisAmount > 0.001f;
}

int materialRowFor(float materialValue, int autoRow) {
    // Indices outside the list take the nearest option: below it "None", past it "Digital".
    const long last = static_cast<long>(kMaterialOptions.size()) - 1;
    const int row = kMaterialOptions[static_cast<size_t>(std::clamp(optionIndex(materialValue), 0L, last))].row;
    return std::clamp(row >= 0 ? row : autoRow, 0, kMaterialCount - 1);
}

std::array<FloatUniform, 16> simulationUniforms(const DebrisMaterial& m, float collide, float ground) {
    return {{
        {"mG", m.mG},
        {"mTau", m.mTau},
        {"mInherit", m.mInherit},
        {"mPop", m.mPop},
        {"mSpin", m.mSpin},
        {"mLife", m.mLife},
        {"mSizeMin", m.mSizeMin},
        {"mSizeMax", m.mSizeMax},
        {"mSpawn", m.mSpawn},
        {"mDrip", m.mDrip},
        {"mTurb", m.mTurb},
        {"mSizeBy", m.mSizeBy},
        {"mRest", m.mRest},
        {"mFric", m.mFric},
        {"mCollide", collide * m.mCollide},
        {"mFloor", ground},
    }};
}

std::array<FloatUniform, 8> renderUniforms(const DebrisMaterial& m) {
    return {{
        {"mLife", m.mLife},
        {"mStretch", m.mStretch},
        {"mExpand", m.mExpand},
        {"mTwinkle", m.mTwinkle},
        {"mAdditive", m.mAdditive},
        {"mQuant", m.mQuant},
        {"mFlutA", m.mFlutA},
        {"mFlutW", m.mFlutW},
    }};
}

}  // namespace fx::debris
