// The ember table's geometry reaches the compiled GLSL from the C++ constants: the pre-pass
// text composed from the real body, with a probe in place of its fxPre, compiled on Mesa
// and drawn, reads back the values the composer emitted, and other values when the C++
// side changes them. Without the constants the body does not compile at all.
#include "effects/red_particles/ember_draws.h"
#include "effects/red_particles/vyrn_zir_evarodive.h"
#include "ffgl/program.h"
#include "framework/shader_composer.h"
#include "support/gl_test.h"

#include <embedded_shaders.h>

#include <string>
#include <vector>

namespace {

using fxtest::GlTest;

// The real body with its fxPre renamed, and a probe fxPre: texel 0 the tile size and both
// layers' cell sizes, texel 1 the generation count and the table size in cells.
std::string probeBody() {
    std::string body = fx::glsl::zir_evarodive_body;
    const std::string pre = "vec4 fxPre(vec2 uv)";
    body.replace(body.find(pre), pre.size(), "vec4 emberPre(vec2 uv)");
    return body + R"(
vec4 fxPre(vec2 uv) {
    if (uv.x < 0.5) return vec4(vec2(EMBER_TILE), emberLayer(0).cs, emberLayer(1).cs);
    return vec4(float(EMBER_GENERATIONS), vec2(EMBER_TILE * ivec2(EMBER_GENERATIONS, 2)), 0.0);
}
)";
}

class EmberBodyConstantsTest : public GlTest {
protected:
    std::vector<float> drawProbe(const std::vector<fx::BodyConstant>& constants) {
        const std::string text = fx::composePreText(probeBody(), fx::kUnnamedBody, fx::bodyConstantLines(constants));
        ffglex::Program program;
        if (!program.compile(ffglqs::Effect::VertexShaderSource(), effect_.FragmentSourceFor(text))) return {};
        program.setVec2("maxUV", 1.0f, 1.0f);
        program.setVec2("resolution", 2.0f, 1.0f);
        return fxtest::drawToFloats(program, 2, 1);
    }

    const fx::VYRN_ZirEvarodive effect_;
};

TEST_F(EmberBodyConstantsTest, TheCompiledPrePassReadsTheCppValues) {
    const struct {
        const char* name;
        std::vector<fx::BodyConstant> constants;
        std::vector<float> expected;  // RGBA32F: exact
    } cases[] = {
        {"the effect's own", fx::emberBodyConstants(),
         {float(fx::kEmberTileWidth), float(fx::kEmberTileHeight), fx::kEmberCellSize[0], fx::kEmberCellSize[1],
          float(fx::kEmberGenerations), float(fx::kEmberGenerations * fx::kEmberTileWidth),
          float(2 * fx::kEmberTileHeight), 0.0f}},
        {"changed in C++",
         {{"EMBER_TILE_WIDTH", 320},
          {"EMBER_TILE_HEIGHT", 96},
          {"EMBER_GENERATIONS", 4},
          {"EMBER_CELL_SIZE_0", 0.02f},
          {"EMBER_CELL_SIZE_1", 0.0375f}},
         {320.0f, 96.0f, 0.02f, 0.0375f, 4.0f, 1280.0f, 192.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawProbe(c.constants), c.expected);
    }
}

TEST_F(EmberBodyConstantsTest, TheBodyDoesNotCompileWithoutThem) {
    const std::string text = fx::composePreText(fx::glsl::zir_evarodive_body);
    ffglex::Program program;
    testing::internal::CaptureStdout();  // the compile log goes to the standard output
    EXPECT_FALSE(program.compile(ffglqs::Effect::VertexShaderSource(), effect_.FragmentSourceFor(text)));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("EMBER_TILE_WIDTH"), std::string::npos);
}

}  // namespace
