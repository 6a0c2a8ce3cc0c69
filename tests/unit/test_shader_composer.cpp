// Composition of the main, pre-pass and state program texts, as text.
#include "effects/red_particles/vyrn_zir_evarodive.h"
#include "framework/fx_base.h"
#include "framework/shader_composer.h"

#include <embedded_shaders.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using fx::MainDefines;

// A text shorter than the prefix simply compares unequal, so no length check is needed.
bool startsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The length check has to come first: the subtraction is unsigned, and with a longer suffix it
// would wrap round and make compare throw.
bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Written out by hand, not taken from the embedded shader, so a changed byte there fails the test.
// The limits of 65000 lie inside the range of a half float, which ends at 65504.
const char kPreMain[] =
    "\nvoid main() { fragColor = clamp( fxPre( i_uv / maxUV ), vec4( -65000.0 ), vec4( 65000.0 ) ); }\n";
// The lower limit is 0 here, unlike the pre-pass, so negative state values are cut off.
const char kStateMain[] =
    "\nvoid main() { fragColor = clamp( fxState( i_uv / maxUV ), vec4( 0.0 ), vec4( 65000.0 ) ); }\n";
// Expected directly after the define lines in the main, pre-pass and state texts, in this order.
const char kSideDeclarations[] = "vec2 fxUV;\nvec2 fxUV0;\nuniform sampler2D revealField;\n";

}  // namespace

// Both replacements work on plain text. The main is found only in the exact spelling "void
// main()", so a blank or a void inside the parentheses leaves it alone, and a second main stays
// too. The name i_uv is replaced everywhere, even inside longer names and comments: my_i_uvx
// becomes my_fxUVx.
TEST(MainBodyText, RenamesTheFirstExactMainAndReadsFxUV) {
    const struct {
        const char* name;
        const char* body;
        const char* expected;
    } cases[] = {
        {"exact main", "void main() { x(); }", "void fxMainZod() { x(); }"},
        {"only the first", "void main() {}\nvoid main() {}", "void fxMainZod() {}\nvoid main() {}"},
        {"blank inside the parentheses", "void main( ) {}", "void main( ) {}"},
        {"two blanks before the name", "void  main() {}", "void  main() {}"},
        {"void parameter list", "void main(void) {}", "void main(void) {}"},
        {"no main", "float f() { return 1.0; }", "float f() { return 1.0; }"},
        {"i_uv", "vec2 p = i_uv / maxUV;", "vec2 p = fxUV / maxUV;"},
        {"i_uv inside longer names", "float my_i_uvx = ai_uv + i_uvi_uv;", "float my_fxUVx = afxUV + fxUVfxUV;"},
        {"i_uv in a comment", "// reads i_uv", "// reads fxUV"},
    };
    for (const auto& c : cases) EXPECT_EQ(fx::mainBodyText(c.body), c.expected) << c.name;
}

// The pre-pass and state texts end with a main of their own, so the body's main must take another
// name or the shader would define main twice. The name i_uv stays, because those mains read the
// real input.
TEST(SideBodyText, RenamesMainAwayAndKeepsIUv) {
    EXPECT_EQ(fx::sideBodyText("void main() { vec2 p = i_uv; }\nvoid main() {}"),
              "void fxUnusedMainZod() { vec2 p = i_uv; }\nvoid main() {}");
    EXPECT_EQ(fx::sideBodyText("void main (){}"), "void main (){}");
}

// A call is rewritten when the name is not preceded by a letter, digit, underscore or dot, and is
// followed by an opening parenthesis with nothing but blanks or tabs between. A newline in between
// stops the rewrite. The name log does not match in log2(x), since a 2 follows it and not a
// parenthesis. Guarded names stay as they are, so a second pass changes nothing, and a later test
// relies on that.
TEST(SafeMathRewrite, RoutesCallsToGuardedVersionsAtNameBoundaries) {
    const struct {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"smoothstep", "x = smoothstep(a, b, t);", "x = fxSmoothstep(a, b, t);"},
        {"normalize", "n = normalize(v);", "n = fxNormalize(v);"},
        {"sqrt", "r = sqrt(x);", "r = fxSqrt(x);"},
        {"pow", "r = pow(x, y);", "r = fxPow(x, y);"},
        {"atan", "r = atan(y, x);", "r = fxAtan(y, x);"},
        {"log2", "r = log2(x);", "r = fxLog2(x);"},
        {"log", "r = log(x);", "r = fxLog(x);"},
        {"log2 and log side by side", "log2(a) + log(b)", "fxLog2(a) + fxLog(b)"},
        {"start of the text", "sqrt(x)", "fxSqrt(x)"},
        {"after a parenthesis", "(sqrt(x))", "(fxSqrt(x))"},
        {"nested", "sqrt(sqrt(x))", "fxSqrt(fxSqrt(x))"},
        {"blanks before the parenthesis kept", "sqrt  (x)", "fxSqrt  (x)"},
        {"tab before the parenthesis", "sqrt\t(x)", "fxSqrt\t(x)"},
        {"newline before the parenthesis", "sqrt\n(x)", "sqrt\n(x)"},
        {"blank then newline", "sqrt \n(x)", "sqrt \n(x)"},
        {"end of the text", "x = sqrt", "x = sqrt"},
        {"no call", "float sqrt2 = 1.41;", "float sqrt2 = 1.41;"},
        {"member access", "r = v.sqrt(x);", "r = v.sqrt(x);"},
        {"letter before", "r = mysqrt(x);", "r = mysqrt(x);"},
        {"digit before", "r = f2sqrt(x);", "r = f2sqrt(x);"},
        {"underscore before", "r = _sqrt(x);", "r = _sqrt(x);"},
        {"longer name after", "r = sqrtx(x);", "r = sqrtx(x);"},
        {"inversesqrt stays", "r = inversesqrt(x);", "r = inversesqrt(x);"},
        {"length and exp stay", "r = length(v) + exp(x);", "r = length(v) + exp(x);"},
        {"case-sensitive", "r = Sqrt(x) + POW(x, y);", "r = Sqrt(x) + POW(x, y);"},
        {"fx names are not rewritten again", "fxSqrt(x) + fxLog2(y) + fxLog(z)", "fxSqrt(x) + fxLog2(y) + fxLog(z)"},
        {"name repeated without a call", "sqrtsqrt(x)", "sqrtsqrt(x)"},
        {"comments are text too", "// sqrt(x)", "// fxSqrt(x)"},
        {"logo is not log", "vec4 logo(vec2 q); logo (q);", "vec4 logo(vec2 q); logo (q);"},
    };
    for (const auto& c : cases) EXPECT_EQ(fx::safeMathRewrite(c.text), c.expected) << c.name;
}

// A case-sensitive search for a piece of text, not for a real use. A comment that mentions inertia
// therefore counts, and bodyVelP counts because it contains bodyVel.
TEST(BodyReadsPhysics, AnyMentionOfBodyVelOrInertiaCounts) {
    const struct {
        const char* body;
        bool reads;
    } cases[] = {
        {"vec2 v = bodyVelP(uv);", true},
        {"vec2 v = bodyVel(uv);", true},
        {"// no inertia here\nvoid main() {}", true},
        {"float k = Inertia;", false},  // the parameter uniform is spelt with a capital
        {"vec2 v = bodyvel(uv);", false},
        {"void main() { fragColor = texture(inputTexture, i_uv); }", false},
    };
    for (const auto& c : cases) EXPECT_EQ(fx::bodyReadsPhysics(c.body), c.reads) << c.body;
}

TEST(CommonHeaderText, HoldsItsPiecesInDeclarationOrder) {
    const std::string header = fx::commonHeaderText();
    EXPECT_TRUE(startsWith(header, "// ==== VovAV common ===="));
    // GLSL needs a declaration before its use, so the order matters as much as the presence.
    // Function pieces end at the opening parenthesis, which keeps "vec2 bodyVel(" from matching
    // bodyVelP while leaving the parameters free to change.
    const char* const inOrder[] = {
        "uniform vec2 maxUV;",   "uniform sampler2D maskField;", "uniform vec2 fieldTexel;", "uniform float beatClock;",
        "vec4 motionAt(",        "vec2 bodyVel(",                "vec2 inertiaD(",           "uniform sampler2D stateTex;",
        "uniform vec2 preTexel;", "vec4 echoAt(",                "vec4 stateAt(",            "vec4 stateCell(",
        "vec4 preAt(",           "vec4 preCell(",                "#define PI ",              "#define TAU ",
        "float ASPECT()",        "float PX()",                   "vec2 toP(",                "vec2 toUV(",
        "mat2 rot2(",            "float hash11(",                "float hash21(",            "vec2 hash22(",
        "vec3 hash32(",          "float vnoise(",                "float snoise(",            "float fbm2(",
        "float fbm3(",           "float luma(",                  "vec4 srcPM(",              "vec3 srcRGB(",
        "float maskAt(",         "vec4 field(",                  "vec3 vol3D(",              "vec4 vol3DPM(",
        "vec2 fieldGrad(",       "vec3 grad4(",                  "vec3 hex(",                "vec4 outPM(",
        "vec4 safePM(",          "vec4 over(",                   "// ==== end common ====",  "vec2 bodyVelP(",
        "vec2 inertiaP(",        "vec4 rimTube3(",               "vec4 make3DPM(",           "void hudOver(",
        "uniform sampler2D brandTex;", "float brandW(",          "float brandInk(",          "vec4 brandLogoAfter(",
        "vec4 brandScreen(",
    };
    // The header opens with a comment line, so even the first piece must lie beyond position 0.
    size_t last = 0;
    for (const char* piece : inOrder) {
        // Searches from the start of the header and not from the last hit, so a piece that first
        // appears too early fails the order check.
        const size_t at = header.find(piece);
        // Stops the test here, because npos is the largest size_t and would make the order check
        // fail for all the pieces after it.
        ASSERT_NE(at, std::string::npos) << piece;
        EXPECT_GT(at, last) << piece << " is out of order";
        last = at;
    }
    EXPECT_FALSE(contains(header, "void main")) << "the header holds no main";
}

// The flags are given by position: generic inertia, 3D, motion reveal, brand. One flag is on in
// each case after the first, so two that were swapped would be noticed. A flag that is off is
// written as 0 and not left out.
TEST(ComposeMainText, DefineBlockFollowsTheFlags) {
    const struct {
        MainDefines defines;
        const char* block;
    } cases[] = {
        {{false, false, false, false},
         "#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 0\n#define FX_MOTION_REVEAL 0\n#define FX_BRAND 0\n"},
        {{true, false, false, false},
         "#define FX_GENERIC_INERTIA 1\n#define FX_MAKE_3D 0\n#define FX_MOTION_REVEAL 0\n#define FX_BRAND 0\n"},
        {{false, true, false, false},
         "#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 1\n#define FX_MOTION_REVEAL 0\n#define FX_BRAND 0\n"},
        {{false, false, true, false},
         "#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 0\n#define FX_MOTION_REVEAL 1\n#define FX_BRAND 0\n"},
        {{false, false, false, true},
         "#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 0\n#define FX_MOTION_REVEAL 0\n#define FX_BRAND 1\n"},
    };
    for (const auto& c : cases) {
        const std::string text = fx::composeMainText("void main() {}", c.defines);
        // The two inertia uniforms stand between the shared declarations and the library. The side
        // texts go straight from one to the other.
        const std::string expected = std::string(c.block) + kSideDeclarations +
                                     "uniform sampler2D inertiaField;\nuniform float fxInertiaPre;\n" +
                                     fx::glsl::safe_math;
        EXPECT_TRUE(startsWith(text, expected)) << c.block;
    }
}

TEST(ComposeMainText, RewritesEverythingButTheSafeMathLibrary) {
    // Holds one of each thing the composer changes: a guarded call, the main and i_uv.
    const std::string body = "float f(float x) { return sqrt(x); }\nvoid main() { fragColor = vec4(f(i_uv.x)); }\n";
    const std::string text = fx::composeMainText(body, MainDefines{});
    const std::string library = fx::glsl::safe_math;
    // The leading newline puts the library on a line of its own, whatever text comes before it.
    ASSERT_EQ(library.front(), '\n');
    // The library must be left out of the rewrite: its pow call would otherwise become fxPow, and
    // a function that calls itself is not allowed in GLSL.
    EXPECT_TRUE(contains(library, "return pow(max(x, 1e-30), y);")) << "the library calls the real built-ins";

    // Finding the library's exact text proves that it was not rewritten.
    const size_t libraryAt = text.find(library);
    ASSERT_NE(libraryAt, std::string::npos);
    const std::string rest = text.substr(libraryAt + library.size());
    EXPECT_TRUE(startsWith(rest, "// ==== VovAV common ===="));
    // The rewrite leaves guarded names alone, so a text that it does not change has no plain call
    // left. This covers the header, the body and the wrapper at once.
    EXPECT_EQ(fx::safeMathRewrite(rest), rest) << "a guarded call was left unrewritten";
    EXPECT_TRUE(contains(rest, "return fxSqrt(x);"));
    EXPECT_TRUE(contains(rest, "void fxMainZod() { fragColor = vec4(f(fxUV.x)); }"));
    EXPECT_TRUE(endsWith(rest, fx::safeMathRewrite(fx::glsl::wrapper_main)));
    // The replacement of i_uv may touch the body alone. The wrapper needs the real input to work
    // out uv0.
    EXPECT_TRUE(contains(fx::glsl::wrapper_main, "vec2 uv0 = i_uv / maxUV;")) << "the wrapper keeps i_uv";
}

// The body defines all three entry points, so each text must pick its own main while it carries
// the other functions along unchanged.
TEST(ComposeSideTexts, PreAndStateMainsAreExact) {
    const std::string body = "vec4 fxPre(vec2 uv) { return vec4(sqrt(uv.x)); }\n"
                             "vec4 fxState(vec2 uv) { return vec4(uv, 0.0, 1.0); }\n"
                             "void main() { fragColor = vec4(i_uv, 0.0, 1.0); }";
    EXPECT_EQ(fx::glsl::pre_main, std::string(kPreMain));
    EXPECT_EQ(fx::glsl::state_main, std::string(kStateMain));

    const struct {
        const char* name;
        std::string text;
        const char* defineLine;
        const char* main;
    } cases[] = {
        {"pre", fx::composePreText(body), "#define FX_PRE 1\n", kPreMain},
        {"state", fx::composeStateText(body), "#define FX_STATE 1\n", kStateMain},
    };
    for (const auto& c : cases) {
        // A side text starts with its single define in place of the four flag lines, then the
        // shared declarations and the library without the inertia uniforms.
        EXPECT_TRUE(startsWith(c.text, std::string(c.defineLine) + kSideDeclarations + fx::glsl::safe_math)) << c.name;
        EXPECT_TRUE(endsWith(c.text, c.main)) << c.name;
        // The body's main is still there under an unused name, with i_uv as it was.
        EXPECT_TRUE(contains(c.text, "void fxUnusedMainZod() { fragColor = vec4(i_uv, 0.0, 1.0); }")) << c.name;
        EXPECT_TRUE(contains(c.text, "return vec4(fxSqrt(uv.x));")) << c.name;
        EXPECT_FALSE(contains(c.text, "fxUV.")) << c.name;
        EXPECT_FALSE(contains(c.text, "FX_GENERIC_INERTIA")) << c.name;
        EXPECT_FALSE(contains(c.text, "fxMainZod")) << c.name;
    }
}

// Compile errors in the body name the body's file and line: each composed text marks the
// body as source string 1 from its line 1, and the framework text after it as source 2.
TEST(ComposeTexts, MarkTheBodyAndTheTextAfterItAsSourcesOfTheirOwn) {
    // The body has no newline at its end. The check for "; }\n// source 2" below shows that the
    // composer adds one, without which the marker would join the body's last line.
    const std::string body = "vec4 fxPre(vec2 uv) { return vec4(0.0); }\nvoid main() { fragColor = vec4(1.0); }";
    const struct {
        const char* name;
        std::string text;
        const char* bodyStart;
        const char* after;
    } cases[] = {
        {"main", fx::composeMainText(body, MainDefines{}, "my_body.glsl"), "vec4 fxPre", "wrapper_main.glsl"},
        {"pre", fx::composePreText(body, "my_body.glsl"), "vec4 fxPre", "pre_main.glsl"},
        {"state", fx::composeStateText(body, "my_body.glsl"), "vec4 fxPre", "state_main.glsl"},
        {"scatter vertex", fx::composeScatterVertexText(body, "", false, false, "my_body.glsl"), "vec4 fxPre",
         "scatter_vertex.glsl and the effect's scatter vertex text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(contains(c.text, "// source 1: my_body.glsl\n#line 1 1\n" + std::string(c.bodyStart)));
        EXPECT_TRUE(contains(c.text, "; }\n// source 2: " + std::string(c.after) + "\n#line 1 2\n"));
        EXPECT_TRUE(contains(c.text, "// source 0: framework text of the "));
    }
    // Without a file name the marker falls back to the words "effect body".
    EXPECT_TRUE(contains(fx::composeMainText(body, MainDefines{}), "// source 1: effect body\n"));
}

namespace {

// An effect of the family with a body and switches of its own.
class ConfiguredEffect : public fx::FXBase {
public:
    // The defaults describe a plain effect, so a test states just what it changes.
    struct Setup {
        std::string body = "void main() { fragColor = texture(inputTexture, i_uv); }";
        bool studio3D = false;
        int autoMaterial = 0;
        bool ownMotionSens = false;
        bool brand = false;
        bool pre = false;
        bool state = false;
    };
    // The parameter and the switches are set before configure, which has to come last because it
    // composes the texts from them.
    explicit ConfiguredEffect(const Setup& setup) {
        // The same name as the family's motion parameter. An effect that brings its own loses the
        // shared motion and motion reveal, as the table in the next test shows.
        if (setup.ownMotionSens) AddParam(std::make_unique<ffglqs::ParamRange>("Motion_Sens", 0.6f, 0.0f, 1.0f));
        config().brand = setup.brand;
        if (setup.pre) EnablePre();
        if (setup.state) EnableState();
        configure(setup.body, setup.studio3D, setup.autoMaterial, 0);
    }
};

}  // namespace

// Generic inertia goes off when the body mentions the physics, even in a comment, and the own
// Motion_Sens parameter turns off motion and motion reveal together. The studio 3D and brand
// switches pass straight through.
TEST(Configure, SetsTheFlagsTheTextsFollow) {
    using Setup = ConfiguredEffect::Setup;
    // Applies one change to a fresh default setup, so no case inherits anything from the one
    // before.
    const auto make = [](auto change) {
        Setup setup;
        change(setup);
        return setup;
    };
    const struct {
        const char* name;
        Setup setup;
        bool genericInertia, make3D, motionReveal, brand, motion;
    } cases[] = {
        {"plain body", make([](Setup&) {}), true, false, true, false, true},
        {"inertia in a comment", make([](Setup& s) { s.body += " // inertia"; }), false, false, true, false, true},
        {"bodyVel", make([](Setup& s) { s.body += " vec2 v() { return bodyVel(vec2(0.5)); }"; }), false, false, true,
         false, true},
        {"studio 3D", make([](Setup& s) { s.studio3D = true; }), true, true, true, false, true},
        {"own Motion_Sens", make([](Setup& s) { s.ownMotionSens = true; }), true, false, false, false, false},
        {"brand", make([](Setup& s) { s.brand = true; }), true, false, true, true, true},
    };
    for (const auto& c : cases) {
        const ConfiguredEffect effect(c.setup);
        const fx::FXConfig& config = effect.config();
        EXPECT_EQ(config.genericInertia, c.genericInertia) << c.name;
        EXPECT_EQ(config.studio3D, c.make3D) << c.name;
        EXPECT_EQ(config.motionReveal, c.motionReveal) << c.name;
        EXPECT_EQ(config.motion, c.motion) << c.name;
        // Built from the expected flags and not from the config, so a flag that is stored
        // correctly but written wrongly is still caught.
        const std::string block = std::string("#define FX_GENERIC_INERTIA ") + (c.genericInertia ? "1" : "0") +
                                  "\n#define FX_MAKE_3D " + (c.make3D ? "1" : "0") + "\n#define FX_MOTION_REVEAL " +
                                  (c.motionReveal ? "1" : "0") + "\n#define FX_BRAND " + (c.brand ? "1" : "0") + "\n";
        EXPECT_TRUE(startsWith(effect.mainText(), block)) << c.name;
        // The full fragment source has to be built from this same main text, or the text checked
        // here would not be the one in use.
        EXPECT_EQ(effect.MainFragmentSource(), effect.FragmentSourceFor(effect.mainText())) << c.name;
    }
}

// The index is held between 0 and 9 instead of being refused: -3 is stored as 0 and 12 as 9.
TEST(Configure, ClampsTheAutoMaterialIndex) {
    const struct {
        int given, stored;
    } cases[] = {{-3, 0}, {0, 0}, {7, 7}, {9, 9}, {12, 9}};
    for (const auto& c : cases) {
        ConfiguredEffect::Setup setup;
        setup.autoMaterial = c.given;
        const ConfiguredEffect effect(setup);
        EXPECT_EQ(effect.config().autoMaterial, c.stored) << c.given;
    }
}

TEST(Configure, ComposesSideTextsOnlyForTheirFlags) {
    ConfiguredEffect::Setup setup;
    // The body has both functions while the flags are still off, so the empty texts below show
    // that the flags decide and not the body.
    setup.body = "vec4 fxPre(vec2 uv) { return vec4(0.0); }\nvec4 fxState(vec2 uv) { return vec4(0.0); }\n" + setup.body;
    const ConfiguredEffect plain(setup);
    EXPECT_TRUE(plain.preText().empty());
    EXPECT_TRUE(plain.stateText().empty());

    setup.pre = true;
    setup.state = true;
    const ConfiguredEffect both(setup);
    // The expected texts are composed without a file name, so configure must use the default name
    // in its markers too.
    EXPECT_EQ(both.preText(), fx::composePreText(setup.body));
    EXPECT_EQ(both.stateText(), fx::composeStateText(setup.body));
}

// Checks a real effect from its settings through to its texts. Motion is on here while motion
// reveal is off, although the two go together in the table above, so neither may be derived from
// the other.
TEST(Configure, ZirEvarodiveComposesMainAndPreWithItsDefines) {
    const fx::VYRN_ZirEvarodive effect;
    const fx::FXConfig& config = effect.config();
    EXPECT_EQ(config.autoMaterial, 7);
    EXPECT_TRUE(config.motion);
    EXPECT_TRUE(config.pre);
    EXPECT_EQ(config.preWidth, 1920);
    EXPECT_EQ(config.preHeight, 384);
    EXPECT_FALSE(config.state);
    EXPECT_FALSE(config.motionReveal);
    EXPECT_FALSE(config.genericInertia);
    EXPECT_TRUE(config.studio3D);
    EXPECT_FALSE(config.brand);
    // These lines repeat the flags checked above as 0, 1, 0, 0, so the config and the text must
    // agree.
    EXPECT_TRUE(startsWith(effect.mainText(), "#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 1\n"
                                              "#define FX_MOTION_REVEAL 0\n#define FX_BRAND 0\n"));
    EXPECT_TRUE(startsWith(effect.preText(), "#define FX_PRE 1\n"));
    EXPECT_TRUE(effect.stateText().empty());
    EXPECT_TRUE(contains(effect.mainText(), "// ==== VYRN helpers ===="));
    EXPECT_TRUE(contains(effect.mainText(), "// ==== end VYRN helpers ===="));
    // One body goes into both texts: its main is called by the wrapper's name here and by the
    // unused name in the pre-pass.
    EXPECT_TRUE(contains(effect.mainText(), "void fxMainZod()"));
    EXPECT_TRUE(contains(effect.preText(), "void fxUnusedMainZod()"));
}
