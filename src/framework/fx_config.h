// The configuration fields an effect sets in its constructor before `configure`.
// Member initialisers are the framework defaults.
#pragma once

namespace fx {

struct FXConfig {
    int autoMaterial = 0;            // debris preset used by "Material" "Auto", 0..9
    bool brand = false;              // FX_BRAND and the two brand hooks
    bool motion = false;             // motion-field passes run
    bool state = false;              // the effect has an fxState program
    bool pre = false;                // the effect has an fxPre program
    int preWidth = 0, preHeight = 0; // fixed pre-pass table size; 0 sizes it from the output
    bool scatter = false;            // the pre-pass records are drawn where they are (scatter pass)
    int scatterMargin = 0;           // pixels around the picture in the scatter target: the largest radius
    float preScale = 0.5f;
    double prePixelBudget = 1036800.0;
    float stateScale = 1.0f;
    int stateIterations = 1;
    int echoFrames = 0;              // past input frames kept; above 0 compiles the input copy
    float echoScale = 0.5f;
    float echoDelay = 0.1f;          // seconds between echo captures without a "Delay" parameter
    bool motionReveal = false;       // set by configure when it adds the motion parameters
    bool genericInertia = false;     // set by configure: the body reads neither bodyVel nor inertia
    bool studio3D = false;           // set by configure: "Studio_3D" exists, FX_MAKE_3D is 1
};

}  // namespace fx
