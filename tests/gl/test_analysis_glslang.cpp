// Every analysis shader compiles and links on Mesa with its samplers on their fixed units,
// and passes Khronos' reference compiler as OpenGL GLSL 4.10.
#include "analysis/field_slopes_pass.h"
#include "analysis/mask_field_passes.h"
#include "analysis/motion_passes.h"
#include "analysis/physics_passes.h"
#include "analysis/stabilisation_passes.h"
#include "support/gl_test.h"
#include "support/glslang.h"

#include <embedded_shaders.h>

#include <string>
#include <utility>
#include <vector>

namespace {

namespace an = fx::analysis;

// These strings must stay above kShaders and outlive it: the table keeps their c_str() pointers,
// and objects at namespace scope in one file are initialised from top to bottom. Moved below the
// table, or turned into temporaries, they would leave it with pointers to text that does not
// exist. The flag picks between two variants of one shader; the sampler lists at the end of the
// file show that true adds four samplers to the three of false.
const std::string kFieldTapsPhysics = an::bodyPhysicsText(false);
const std::string kSignalTapsPhysics = an::bodyPhysicsText(true);
const std::string kWindowPass = an::bodyPhysicsWindowText();
const std::string kMaskMotion = an::maskMotionText();
const std::string kSignalPass = an::bodyPhysicsSignalText();
const std::string kVerticalBlur = an::separableBlurText(an::BlurAxis::Vertical);
// The define has to land after the version line, since the reference compiler test expects every
// text to begin with that line.
const std::string kStabTexels = an::withDefines(fx::glsl::input_stabilisation, "#define FX_STAB_TEXELS 1\n");

// The name is also a key: expectCompilesWithUnits finds a program's text by it, so it must be
// unique and spelt the same in both places. A new variant needs its own row to be checked at all.
const struct {
    const char* name;
    const char* text;
    fxtest::GlslStage stage;
} kShaders[] = {
    {"fullscreen_vertex", fx::glsl::fullscreen_vertex, fxtest::GlslStage::Vertex},
    {"mask_field", fx::glsl::mask_field, fxtest::GlslStage::Fragment},
    {"separable_blur", fx::glsl::separable_blur, fxtest::GlslStage::Fragment},
    {"separable_blur vertical", kVerticalBlur.c_str(), fxtest::GlslStage::Fragment},
    {"mask_blur_smooth", fx::glsl::mask_blur_smooth, fxtest::GlslStage::Fragment},
    {"input_stabilisation", fx::glsl::input_stabilisation, fxtest::GlslStage::Fragment},
    {"input_stabilisation own texels", kStabTexels.c_str(), fxtest::GlslStage::Fragment},
    {"mask_field with motion", kMaskMotion.c_str(), fxtest::GlslStage::Fragment},
    {"motion_history", fx::glsl::motion_history, fxtest::GlslStage::Fragment},
    {"body_physics", kFieldTapsPhysics.c_str(), fxtest::GlslStage::Fragment},
    {"body_physics signal taps", kSignalTapsPhysics.c_str(), fxtest::GlslStage::Fragment},
    {"body_physics_signal", kSignalPass.c_str(), fxtest::GlslStage::Fragment},
    {"body_physics_window", kWindowPass.c_str(), fxtest::GlslStage::Fragment},
    {"inertia_lowpass", fx::glsl::inertia_lowpass, fxtest::GlslStage::Fragment},
    {"field_slopes", fx::glsl::field_slopes, fxtest::GlslStage::Fragment},
};

TEST(AnalysisGlslang, EveryAnalysisShaderPassesTheReferenceCompiler) {
    if (!fxtest::glslangAvailable()) GTEST_SKIP() << "glslangValidator not found (Debian package glslang-tools)";
    for (const auto& shader : kShaders) {
        // rfind with position 0 can only match at the very start, so it gives 0 for a text that
        // begins with the version line and npos for any other, without searching the rest.
        EXPECT_EQ(std::string(shader.text).rfind("#version 410 core\n", 0), 0u) << shader.name;
        const fxtest::GlslangResult result = fxtest::validateWithGlslang(shader.text, shader.stage);
        // Expectations rather than assertions, so one failing shader does not hide the results of
        // those after it. A validator that did not run is reported apart from a shader it
        // rejected.
        EXPECT_TRUE(result.ran) << shader.name;
        EXPECT_TRUE(result.ok) << shader.name << ":\n" << result.log;
    }
}

// The tests on this fixture make GL calls; the reference compiler test above makes none and is a
// plain TEST.
class AnalysisProgramsTest : public fxtest::GlTest {};

// GL also gives location -1 for a sampler that is declared but unused and so dropped at linking,
// which ends up as -2 here too. Expected units start at 0, so neither -1 nor -2 can pass for one.
GLint samplerUnit(GLuint program, const char* name) {
    GLint unit = -1;
    const GLint location = glGetUniformLocation(program, name);
    if (location >= 0) glGetUniformiv(program, location, &unit);
    return location >= 0 ? unit : -2;  // -2: not declared
}

using SamplerUnits = std::vector<std::pair<const char*, int>>;

// One pass type: how to compile it, its programs (by name in the shader table), and the
// units their samplers must be on.
template <typename Pass>
void expectCompilesWithUnits(std::vector<std::pair<const char*, SamplerUnits>> programs) {
    // The list must not be empty; its first program's name labels the failures of the pass as a
    // whole.
    const char* name = programs.front().first;
    Pass pass;
    EXPECT_FALSE(pass.valid()) << name;
    // A failed assertion leaves only this function, so the caller still goes on to the next pass
    // type.
    ASSERT_TRUE(pass.compile()) << name;
    ASSERT_TRUE(pass.valid()) << name;
    for (const auto& [programName, units] : programs) {
        ffglex::Program probe;  // the same texts again come from the program cache
        for (const auto& shader : kShaders) {
            // Both names are C strings, so one side becomes a std::string to compare characters
            // instead of addresses.
            if (std::string(shader.name) != programName) continue;
            ASSERT_TRUE(probe.compile(fx::glsl::fullscreen_vertex, shader.text)) << programName;
        }
        // A name without a row leaves the probe uncompiled and stops here, before any sampler is
        // looked up.
        ASSERT_TRUE(probe.valid()) << programName << " is not in the shader table";
        for (const auto& [sampler, unit] : units)
            EXPECT_EQ(samplerUnit(probe.id(), sampler), unit) << programName << " " << sampler;
    }
    pass.release();
    EXPECT_FALSE(pass.valid()) << name;
}

TEST_F(AnalysisProgramsTest, EveryPassCompilesOnMesaWithItsSamplersOnTheirUnits) {
    expectCompilesWithUnits<an::MaskPass>({{"mask_field", {{"inputTexture", 0}}}});
    expectCompilesWithUnits<an::BlurSmoothingPass>(
        {{"separable_blur", {{"maskTex", 0}}},
         {"separable_blur vertical", {{"smallTex", 0}, {"largeTex", 1}}},
         {"mask_blur_smooth", {{"maskTex", 0}, {"smallTex", 1}, {"largeTex", 2}, {"prevTex", 3}}}});
    expectCompilesWithUnits<an::InputStabilisationPass>(
        {{"input_stabilisation", {{"inputTexture", 0}, {"prevTex", 1}}},
         {"input_stabilisation own texels", {{"inputTexture", 0}, {"prevTex", 1}}}});
    expectCompilesWithUnits<an::MotionFieldPass>({{"mask_field with motion", {{"inputTexture", 0}, {"prevTex", 1}}}});
    expectCompilesWithUnits<an::MotionHistoryPass>(
        {{"motion_history", {{"curTex", 0}, {"prevTex", 1}, {"histTex", 2}}}});
    // Both body_physics variants keep the field and physics textures on units 0 to 2; the signal
    // taps variant adds its own from 3 to 6.
    expectCompilesWithUnits<an::BodyPhysicsPass>(
        {{"body_physics", {{"fieldTex", 0}, {"physTex", 1}, {"physVTex", 2}}},
         {"body_physics signal taps",
          {{"fieldTex", 0},
           {"physTex", 1},
           {"physVTex", 2},
           {"neighbourTex", 3},
           {"flowLowTex", 4},
           {"flowHighTex", 5},
           {"traceTex", 6}}},
         {"body_physics_signal", {{"fieldTex", 0}, {"physTex", 1}, {"physVTex", 2}}},
         {"body_physics_window", {{"signalTex", 0}}}});
    expectCompilesWithUnits<an::InertiaLowpassPass>({{"inertia_lowpass", {{"physTex", 0}}}});
    expectCompilesWithUnits<an::FieldSlopesPass>({{"field_slopes", {{"fieldTex", 0}}}});
}

}  // namespace
