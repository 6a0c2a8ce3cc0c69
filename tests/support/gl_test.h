// A GoogleTest fixture for GL tests: one shared surfaceless EGL debug context (Mesa's
// software renderer) for the whole test program, the plug-in's GL entry points loaded,
// and a check that no test raised a GL error (each one the debug output reported fails
// the test with its message) or left one behind.
#pragma once

#include "ffgl/gl.h"
#include "ffgl/program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fxtest {

class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
};

// A vertex shader handing `uv` (0..1) and `i_uv` (= uv) to the fragment stage.
const char* passThroughVertexShader();

// Draws the program over a w x h RGBA32F target and returns the texels, bottom row
// first, four floats each. The program is bound for the draw only.
std::vector<float> drawToFloats(ffglex::Program& program, int width, int height);

// Makes a second GL context current for its scope (shared with nothing, a debug context
// whose errors fail the test too), then the fixture's context again.
class OtherContext {
public:
    OtherContext();
    ~OtherContext();
    OtherContext(const OtherContext&) = delete;
    OtherContext& operator=(const OtherContext&) = delete;
    bool current() const { return current_; }

private:
    void* context_ = nullptr;
    bool current_ = false;
};

// Leaves no GL context current for its scope, as a host that released its context does;
// then makes the fixture's context current again.
class NoCurrentContext {
public:
    NoCurrentContext();
    ~NoCurrentContext();
    NoCurrentContext(const NoCurrentContext&) = delete;
    NoCurrentContext& operator=(const NoCurrentContext&) = delete;
};

// The fixture's context (the key the plug-in's caches see).
const void* sharedContextKey();

// Reads back a texture's level 0 as floats (RGBA), bottom row first.
std::vector<float> readTexture(GLuint texture, int width, int height);

}  // namespace fxtest
