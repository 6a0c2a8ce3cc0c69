// Values computed once at the start of a frame and read by many passes.
#pragma once

#include "ffgl/gl.h"
#include "framework/size_rules.h"

namespace fx {

struct Viewport {
    GLint x = 0, y = 0, width = 0, height = 0;
    void apply() const { glViewport(x, y, width, height); }
};

struct FrameValues {
    Size field;                         // 480 x fieldHeight
    float fieldTexelX = 1.0f / kFieldWidth, fieldTexelY = 0.0f;
    Viewport entry;                     // the GL viewport at entry, restored after each group
    float scale = 1.0f;
    Size scaled;
    bool bigOutput = false;
    float maxUVX = 1.0f, maxUVY = 1.0f;
    GLuint hostInput = 0;
    int inputHardwareWidth = 0, inputHardwareHeight = 0;
    GLuint framePicture = 0;            // host input, or the newest stabTex once stabilisation ran
    double hostTime = 0.0;
    float beatClock = 0.0f;
};

}  // namespace fx
