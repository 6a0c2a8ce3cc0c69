// Numbers an effect's C++ and its GLSL body share: written once in C++ and emitted as
// "#define" lines into every composed text that holds the body; the ember effect's table
// geometry reaches its texts that way, and its GLSL holds no copy of its own.
#include "effects/red_particles/ember_draws.h"
#include "effects/red_particles/vyrn_zir_evarodive.h"
#include "framework/shader_composer.h"

#include <embedded_shaders.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(BodyConstant, ReadsAsAGlslLiteralOfTheSameValue) {
    const struct {
        fx::BodyConstant constant;
        const char* text;
    } cases[] = {
        {{"N", 640}, "640"},
        {{"N", -3}, "-3"},
        {{"N", 0}, "0"},
        {{"F", 0.008f}, "0.008"},
        {{"F", 0.013f}, "0.013"},
        {{"F", 1.0f}, "1.0"},             // a float literal, not an int
        {{"F", 16777216.0f}, "16777216.0"},
        {{"F", 1.0f / 3.0f}, "0.33333334"},  // eight digits where fewer do not read back
        {{"F", 2.5e-7f}, "2.5e-07"},
        {{"F", -0.25f}, "-0.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.constant.text, c.text);
    }
}

TEST(BodyConstant, EveryFloatReadsBackExactly) {
    for (const float value : {0.008f, 0.013f, 0.1f, 0.7f, 123.456f, 1e-30f, 3.4e38f, 0.3f}) {
        const fx::BodyConstant constant("F", value);
        EXPECT_EQ(std::strtof(constant.text.c_str(), nullptr), value) << constant.text;
        EXPECT_NE(constant.text.find_first_of(".e"), std::string::npos) << constant.text;
    }
}

// A host program may set a locale whose decimal point is a comma (a Qt program takes the
// user's locale at start); GLSL reads only a point. The locale is made for the test from
// the Debian "locales" data, into a folder of its own.
class HostLocale : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("fx-locale-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder_);
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + (folder_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        std::system(command.c_str());  // warnings give a non-zero status; setlocale tells
        setenv("LOCPATH", folder_.c_str(), 1);
        ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "no de_DE locale made (package locales)";
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 0.5);
        ASSERT_STREQ(probe, "0,5") << "the locale's decimal point";
    }
    void TearDown() override {
        std::setlocale(LC_NUMERIC, "C");
        unsetenv("LOCPATH");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path folder_;
};

TEST_F(HostLocale, ConstantsReadAsGlslLiterals) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.008f, "0.008"}, {1.0f, "1.0"}, {1.0f / 3.0f, "0.33333334"}, {2.5e-7f, "2.5e-07"}, {-0.25f, "-0.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fx::BodyConstant("F", c.value).text, c.text);
    }
    const fx::VYRN_ZirEvarodive effect;
    EXPECT_TRUE(contains(effect.mainText(), "#define EMBER_CELL_SIZE_0 0.008\n#define EMBER_CELL_SIZE_1 0.013\n"));
}

TEST(BodyConstantLines, OneDefineEachInOrder) {
    EXPECT_EQ(fx::bodyConstantLines({{"A", 1}, {"B_SIZE", 0.5f}}), "#define A 1\n#define B_SIZE 0.5\n");
    EXPECT_EQ(fx::bodyConstantLines({}), "");
}

// The constants follow the framework's defines and come before the body, whose lines stay
// numbered from 1 (source string 1).
TEST(ComposeTexts, CarryTheBodyConstantsBeforeTheBody) {
    const std::string body = "vec4 fxPre(vec2 uv) { return vec4(K_SIZE); }\nvoid main() { fragColor = vec4(K); }";
    const std::string lines = fx::bodyConstantLines({{"K", 7}, {"K_SIZE", 0.25f}});
    const struct {
        const char* name;
        std::string text;
        const char* defineBefore;  // a framework define the constants follow
    } cases[] = {
        {"main", fx::composeMainText(body, fx::MainDefines{}, "b.glsl", lines), "#define FX_BRAND 0\n"},
        {"pre", fx::composePreText(body, "b.glsl", lines), "#define FX_PRE 1\n"},
        {"state", fx::composeStateText(body, "b.glsl", lines), "#define FX_STATE 1\n"},
        {"scatter vertex", fx::composeScatterVertexText(body, "", false, false, "b.glsl", lines),
         "#define FX_SCATTER_QUADS 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t at = c.text.find(lines);
        ASSERT_NE(at, std::string::npos);
        EXPECT_LT(c.text.find(c.defineBefore), at);
        EXPECT_LT(at, c.text.find("#line 1 1\n"));
        EXPECT_EQ(c.text.find(lines, at + 1), std::string::npos) << "once";
    }
    EXPECT_FALSE(contains(fx::composePreText(body, "b.glsl"), "#define K "));
}

// The ember table's geometry, from the C++ constants the scatter draws and the table size
// use, in each text of the effect that holds its body.
TEST(EmberBodyConstants, ReachEveryTextOfTheEffect) {
    const std::string expected = "#define EMBER_TILE_WIDTH " + std::to_string(fx::kEmberTileWidth) +
                                 "\n#define EMBER_TILE_HEIGHT " + std::to_string(fx::kEmberTileHeight) +
                                 "\n#define EMBER_GENERATIONS " + std::to_string(fx::kEmberGenerations) +
                                 "\n#define EMBER_CELL_SIZE_0 0.008\n#define EMBER_CELL_SIZE_1 0.013\n";
    EXPECT_EQ(fx::bodyConstantLines(fx::emberBodyConstants()), expected);

    const fx::VYRN_ZirEvarodive effect;
    EXPECT_TRUE(contains(effect.mainText(), expected));
    EXPECT_TRUE(contains(effect.preText(), expected));
    for (const bool computed : {false, true})
        for (const bool quads : {false, true})
            EXPECT_TRUE(contains(effect.scatterSources().vertex[computed][quads], expected)) << computed << quads;
}

// Nothing but the defines sets the geometry in the GLSL's code: no literal tile size, cell
// size or generation count where the body and the scatter vertex text used to hold them.
TEST(EmberBodyConstants, TheGlslHoldsNoCopyOfThem) {
    for (const char* text : {fx::glsl::zir_evarodive_body, fx::glsl::ember_scatter_vertex}) {
        const std::string code = text;
        for (const char* literal : {"ivec2(640", "ivec2(3, 2)", "0.008", "0.013", "(gi) / 3.0", "t / 3;", "t - 3 *",
                                    "tile.y * 3", "TileIndex / 3", "TileIndex - 3"})
            EXPECT_FALSE(contains(code, literal)) << literal;
    }
    EXPECT_TRUE(contains(fx::glsl::zir_evarodive_body, "ivec2(EMBER_TILE_WIDTH, EMBER_TILE_HEIGHT)"));
}

}  // namespace
