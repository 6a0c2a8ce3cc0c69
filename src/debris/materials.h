// The debris materials: the preset record, the ten built-in presets, the "Material"
// option that picks one, and how a preset and the common debris parameters become the
// uniforms of the debris programs. Plain data and pure functions, no GL.
#pragma once

#include <array>
#include <cstdint>

namespace fx::debris {

// One preset: 23 four-byte fields in this order, each named after the uniform it feeds.
// Positions are texture coordinates of the effect picture, sizes frame heights, times s.
struct DebrisMaterial {
    float mG;         // gravity at spawn; 0 <= mG < 0.5 gives a small random gravity
    float mTau;       // drag time constant of a middle-sized piece
    float mInherit;   // share of the body's velocity a piece takes with it
    float mPop;       // outward throw speed; also spreads the depth speeds
    float mSpin;      // initial spin and tumble scale
    float mFlutA;     // flutter amplitude (falling leaves)
    float mFlutW;     // flutter angular frequency; > 0 also wobbles angle and tilt
    float mStretch;   // elongation along travel per unit of speed
    float mExpand;    // growth over the life
    float mTwinkle;   // flicker of the light and spark shapes
    float mAdditive;  // glow share of the cloud shape
    float mLife;      // mean life span
    float mSizeMin;   // smallest typical radius
    float mSizeMax;   // largest typical radius
    float mSpawn;     // spawn-rate multiplier
    float mDrip;      // > 0: drips from the underside of a still body
    float mQuant;     // > 0.5: snap to a square grid (pixel look)
    float mTurb;      // turbulence added to the velocity
    std::int32_t mShape;  // shape and shading model 0..8
    float mSizeBy;    // violence of the move biases size toward max (>= 0) or min (< 0)
    float mRest;      // restitution against body, floor and walls
    float mFric;      // friction against body and floor
    float mCollide;   // contact strength; 0 disables every contact
};
static_assert(sizeof(DebrisMaterial) == 23 * 4, "23 four-byte fields");

constexpr int kMaterialCount = 10;

// The built-in presets, row 0 "Fragment" to row 9 "Digital".
extern const std::array<DebrisMaterial, kMaterialCount> kDebrisMaterials;

// One entry of the "Material" option: its label and the preset row it picks.
struct MaterialOption {
    const char* label;
    int row;
};
constexpr int kNoMaterial = -1;    // "None": debris off
constexpr int kAutoMaterial = -2;  // "Auto": the effect's own choice

extern const std::array<MaterialOption, 12> kMaterialOptions;

// Whether debris runs this frame, before its resources are asked for: the "Material"
// option (its value, an index) is not "None" and "Debris" is above 0.001.
bool debrisWanted(float materialValue, float debrisAmount);

// The preset row for the "Material" value, read from kMaterialOptions: "Auto" (and "None",
// and anything below it) takes `autoRow`; the result is clamped to a valid row.
int materialRowFor(float materialValue, int autoRow);

struct FloatUniform {
    const char* name;
    float value;
};

// The sixteen material uniforms of the simulation program: the preset's values, with
// `mCollide` = "Collide" x the preset's, and `mFloor` = "Ground".
std::array<FloatUniform, 16> simulationUniforms(const DebrisMaterial& material, float collide, float ground);

// The float material uniforms of the render program; `mShape` goes separately as an int.
std::array<FloatUniform, 8> renderUniforms(const DebrisMaterial& material);

}  // namespace fx::debris
