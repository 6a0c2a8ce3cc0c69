// Every text the plug-in compiles, made into the GLSL ES 3.00 the web build compiles,
// passes Khronos' reference compiler as ES: the framework's own stages, the analysis
// variants, the debris stages, and ZirEvarodive's composed main, pre-pass and scatter
// texts. A desktop-only construct (a built-in ES lacks, a missing precision) fails here
// before a browser sees it.
#include "analysis/mask_field_passes.h"
#include "analysis/motion_passes.h"
#include "analysis/physics_passes.h"
#include "effects/red_particles/vyrn_zir_evarodive.h"
#include "ffgl/es_dialect.h"
#include "support/glslang.h"

#include <embedded_shaders.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace an = fx::analysis;
using fxtest::GlslStage;

// The name is what a failure prints, desktop is the text before its conversion to ES, and stage
// tells the validator which kind of shader to parse it as.
struct Text {
    std::string name;
    std::string desktop;
    GlslStage stage;
};

std::vector<Text> everyText() {
    // A text that a function builds in more than one variant is listed once for each, so
    // body_physics appears with its argument false and true. A failure in one variant then carries
    // that variant's own name.
    std::vector<Text> texts = {
        {"fullscreen_vertex", fx::glsl::fullscreen_vertex, GlslStage::Vertex},
        {"mask_field", fx::glsl::mask_field, GlslStage::Fragment},
        {"separable_blur", fx::glsl::separable_blur, GlslStage::Fragment},
        {"separable_blur vertical", an::separableBlurText(an::BlurAxis::Vertical), GlslStage::Fragment},
        {"mask_blur_smooth", fx::glsl::mask_blur_smooth, GlslStage::Fragment},
        {"input_stabilisation", fx::glsl::input_stabilisation, GlslStage::Fragment},
        {"mask_field with motion", an::maskMotionText(), GlslStage::Fragment},
        {"motion_history", fx::glsl::motion_history, GlslStage::Fragment},
        {"body_physics", an::bodyPhysicsText(false), GlslStage::Fragment},
        {"body_physics signal taps", an::bodyPhysicsText(true), GlslStage::Fragment},
        {"body_physics_signal", an::bodyPhysicsSignalText(), GlslStage::Fragment},
        {"body_physics_window", an::bodyPhysicsWindowText(), GlslStage::Fragment},
        {"inertia_lowpass", fx::glsl::inertia_lowpass, GlslStage::Fragment},
        {"field_slopes", fx::glsl::field_slopes, GlslStage::Fragment},
        {"echo_capture", fx::glsl::echo_capture, GlslStage::Fragment},
        {"output_copy", fx::glsl::output_copy, GlslStage::Fragment},
        {"debris_simulation", fx::glsl::debris_simulation, GlslStage::Fragment},
        {"debris_atlas", fx::glsl::debris_atlas, GlslStage::Fragment},
        {"debris_reach", fx::glsl::debris_reach, GlslStage::Fragment},
        {"debris_tiles_vertex", fx::glsl::debris_tiles_vertex, GlslStage::Vertex},
        {"debris_render", fx::glsl::debris_render, GlslStage::Fragment},
    };
    // A default-constructed effect is enough to compose the texts. The test is a plain TEST
    // without the GL fixture, so nothing here may depend on a GL context.
    const fx::VYRN_ZirEvarodive effect;
    texts.push_back({"effect vertex stage", ffglqs::Effect::VertexShaderSource(), GlslStage::Vertex});
    texts.push_back({"main", effect.MainFragmentSource(), GlslStage::Fragment});
    texts.push_back({"pre", effect.FragmentSourceFor(effect.preText()), GlslStage::Fragment});
    // Both indices must run in the order of scatterSources().vertex: computed first, then quads.
    // Index [1][0] is "scatter computed points"; swapping the indices would pin a failure on the
    // wrong text.
    const char* const scatterNames[2][2] = {{"scatter points", "scatter squares"},
                                            {"scatter computed points", "scatter computed squares"}};
    for (int computed = 0; computed < 2; ++computed)
        for (int quads = 0; quads < 2; ++quads)
            texts.push_back({scatterNames[computed][quads], effect.scatterSources().vertex[computed][quads],
                             GlslStage::Vertex});
    texts.push_back({"scatter fragment", effect.scatterSources().fragment, GlslStage::Fragment});
    return texts;
}

// Each text goes through the same three steps: check its version line, convert it, validate the
// result. The validator is an external program, so a machine without it skips the test and does
// not fail it.
TEST(EsGlslang, EveryTextPassesTheReferenceCompilerAsEs) {
    if (!fxtest::glslangAvailable()) GTEST_SKIP() << "glslangValidator not found (Debian package glslang-tools)";
    for (const Text& text : everyText()) {
        // Searching backwards from position 0 can match only at the very start, so the result is 0
        // for a text that opens with this line and npos for one with so much as a blank line
        // before it. The ASSERT ends the whole test, while the EXPECTs below go on to the next
        // text.
        ASSERT_EQ(text.desktop.rfind("#version 410 core\n", 0), 0u) << text.name;
        const std::string es = ffglex::glslEsText(text.desktop);
        const fxtest::GlslangResult result = fxtest::validateWithGlslang(es, text.stage);
        // ran and ok are checked apart, so a validator that did not run is told from one that
        // rejected the text; the log is printed with the second.
        EXPECT_TRUE(result.ran) << text.name;
        EXPECT_TRUE(result.ok) << text.name << ":\n" << result.log;
    }
}

}  // namespace
