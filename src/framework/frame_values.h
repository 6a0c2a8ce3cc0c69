// Values computed once at the start of a frame and read by many passes.
#pragma once

#include "analysis/vec2.h"
#include "ffgl/gl.h"
#include "framework/size_rules.h"

namespace fx {

struct Viewport {
    GLint x = 0, y = 0, width = 0, height = 0;
};

struct FrameValues {
    Size field;                         // 480 x fieldHeight
    analysis::Vec2 fieldTexel{1.0f / kFieldWidth, 0.0f};
    Viewport entry;                     // the GL viewport at entry, which every pass gives back
    float scale = 1.0f;
    Size scaled;
    bool inertiaFieldUsed = false;      // the main pass reads the inertia low-pass's field
    bool fieldSlopesUsed = false;       // the main program has a 3D look on: it reads the field slopes
    analysis::Vec2 maxUV{1.0f, 1.0f};
    GLuint hostInput = 0;
    int inputHardwareWidth = 0, inputHardwareHeight = 0;
    GLuint framePicture = 0;            // host input, or the newest stabTex once stabilisation ran
    double hostTime = 0.0;
    float beatClock = 0.0f;
};

}  // namespace fx
