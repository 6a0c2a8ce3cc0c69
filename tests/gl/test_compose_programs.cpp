// Every program the framework composes compiles and links on Mesa and passes Khronos'
// reference compiler, for ZirEvarodive and for the variants other effects of the family
// switch on; Init compiles its programs in order and a failure fails instantiation.
#include "effects/red_particles/vyrn_zir_evarodive.h"
#include "ffgl/abi.h"
#include "ffgl/program.h"
#include "framework/fx_base.h"
#include "support/gl_test.h"
#include "support/glslang.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using fxtest::GlTest;

// A small effect of the family, switched by a setup.
class VariantEffect : public fx::FXBase {
public:
    struct Setup {
        std::string body;
        bool studio3D = false;
        bool ownMotion = false;  // declares "Motion_Sens" itself: no motion reveal
        bool brand = false;
        bool pre = false;
        bool state = false;
    };
    explicit VariantEffect(const Setup& setup) {
        if (setup.ownMotion) {
            config().motion = true;
            AddParam(std::make_unique<ffglqs::ParamRange>("Motion_Sens", 0.6f, 0.0f, 1.0f));
        }
        AddParam(std::make_unique<ffglqs::ParamRange>("Amount", 0.5f, 0.0f, 1.0f));
        config().brand = setup.brand;
        if (setup.pre) EnablePre();
        if (setup.state) EnableState();
        configure(setup.body, setup.studio3D, 0, 0);
    }
};

// Bodies that exercise the header the way effects of the family do.
const char kInertiaFreeBody[] = R"(
void main() {
    vec2 uv = i_uv / maxUV;
    vec4 c = srcPM(uv) * Amount + vec4(fbm2(toP(uv) * 4.0), fbm3(vec3(uv, time)), 0.0, 0.0) * 0.1;
    fragColor = safePM(over(vec4(grad4(luma(c.rgb), hex(0x101010), hex(0x804020), hex(0xFF8000), vec3(1.0)), 1.0) * 0.2, c));
}
)";

const char kPhysicsBody[] = R"(
vec2 push(vec2 uv) { return bodyVelP(uv) + inertiaP(uv); }
void main() {
    vec2 uv = i_uv / maxUV;
    vec4 c = srcPM(uv + toUV(push(uv)) * 0.01);
    fragColor = vol3DPM(c, uv, Amount) * maskAt(uv) + motionAt(uv) * 0.0;
}
)";

const char kBrandBody[] = R"(
void main() {
    vec2 uv = i_uv / maxUV;
    vec2 P = toP(uv);
    vec3 col = srcRGB(uv);
    float alpha = srcPM(uv).a;
    float ink = brandLB(0, P, vec2(0.1), 0.05, 0.5) + brandRB(1, P, vec2(1.0, 0.1), 0.05, 0.0) + brandC(2, P, vec2(0.5), 0.05);
    hudOver(col, alpha, vec4(vec3(ink), ink) + brandLogoBeside(P, vec2(0.3), 0.05) + brandLogoAfter(P, vec2(0.3), 0.05, 0.4));
    fragColor = outPM(col, alpha) + brandLogoPM(uv) * 0.0;
}
)";

const char kStateBody[] = R"(
vec4 fxPre(vec2 uv) { return vec4(hash22(uv * 64.0), vnoise(uv * 8.0), snoise(vec3(uv, 1.0))); }
vec4 fxState(vec2 uv) {
    vec4 last = stateAt(uv) * pow(0.5, stateDt * 60.0) + stateCell(uv) * 0.0;
    return max(last, srcPM(uv) * Amount) + echoAt(stateIter, uv) * 0.0 + vec4(echoAge.x, float(echoCount), 0.0, 0.0) * 0.0;
}
void main() {
    vec2 uv = i_uv / maxUV;
    fragColor = over(stateAt(uv), preAt(uv) * 0.1 + preCell(uv) * 0.0 + vec4(fieldGrad(uv, 2), 0.0, 0.0) * 0.0);
}
)";

struct Variant {
    const char* name;
    std::function<std::unique_ptr<fx::FXBase>()> make;
};

std::unique_ptr<fx::FXBase> variant(VariantEffect::Setup setup) { return std::make_unique<VariantEffect>(setup); }

std::vector<Variant> variants() {
    return {
        {"ZirEvarodive", [] { return std::make_unique<fx::VYRN_ZirEvarodive>(); }},
        {"generic inertia", [] { return variant({kInertiaFreeBody, false, true, false, false, false}); }},
        {"motion reveal", [] { return variant({kPhysicsBody, false, false, false, false, false}); }},
        {"brand", [] { return variant({kBrandBody, true, true, true, false, false}); }},
        {"state and pre", [] { return variant({kStateBody, false, true, false, true, true}); }},
        {"everything", [] { return variant({kInertiaFreeBody, true, false, true, false, false}); }},
    };
}

// Every fragment text the framework compiles for an effect, as compiled.
struct FullText {
    std::string what;
    std::string text;
};

std::vector<FullText> fullTexts(const fx::FXBase& effect) {
    std::vector<FullText> texts = {{"main", effect.MainFragmentSource()}};
    if (effect.config().pre) texts.push_back({"pre", effect.FragmentSourceFor(effect.preText())});
    if (effect.config().state) texts.push_back({"state", effect.FragmentSourceFor(effect.stateText())});
    return texts;
}

const FFGLViewportStruct kViewport{0, 0, 64, 36};

class ComposedProgramTest : public GlTest {};

}  // namespace

TEST(ComposedVariants, SwitchTheDefinesTheyAreMeantTo) {
    const struct {
        const char* name;
        const char* defines;
    } expected[] = {
        {"ZirEvarodive", "FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 1\n#define FX_MOTION_REVEAL 0\n#define FX_BRAND 0"},
        {"generic inertia", "FX_GENERIC_INERTIA 1\n#define FX_MAKE_3D 0\n#define FX_MOTION_REVEAL 0\n#define FX_BRAND 0"},
        {"motion reveal", "FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 0\n#define FX_MOTION_REVEAL 1\n#define FX_BRAND 0"},
        {"brand", "FX_GENERIC_INERTIA 1\n#define FX_MAKE_3D 1\n#define FX_MOTION_REVEAL 0\n#define FX_BRAND 1"},
        {"state and pre", "FX_GENERIC_INERTIA 1\n#define FX_MAKE_3D 0\n#define FX_MOTION_REVEAL 0\n#define FX_BRAND 0"},
        {"everything", "FX_GENERIC_INERTIA 1\n#define FX_MAKE_3D 1\n#define FX_MOTION_REVEAL 1\n#define FX_BRAND 1"},
    };
    const std::vector<Variant> all = variants();
    ASSERT_EQ(all.size(), std::size(expected));
    for (size_t i = 0; i < all.size(); ++i) {
        ASSERT_STREQ(all[i].name, expected[i].name);
        const auto effect = all[i].make();
        EXPECT_EQ(effect->mainText().rfind(std::string("#define ") + expected[i].defines, 0), 0u) << all[i].name;
    }
}

TEST_F(ComposedProgramTest, EveryTextCompilesAndLinksOnMesa) {
    for (const Variant& v : variants()) {
        const auto effect = v.make();
        for (const FullText& text : fullTexts(*effect)) {
            ffglex::Program program;
            EXPECT_TRUE(program.compile(ffglqs::Effect::VertexShaderSource(), text.text)) << v.name << ", " << text.what;
        }
    }
}

TEST(ComposedProgramReference, EveryTextPassesGlslangValidator) {
    if (!fxtest::glslangAvailable()) GTEST_SKIP() << "glslangValidator not found (Debian package glslang-tools)";
    const fxtest::GlslangResult vertex =
        fxtest::validateWithGlslang(ffglqs::Effect::VertexShaderSource(), fxtest::GlslStage::Vertex);
    EXPECT_TRUE(vertex.ok) << vertex.log;
    for (const Variant& v : variants()) {
        const auto effect = v.make();
        for (const FullText& text : fullTexts(*effect)) {
            const fxtest::GlslangResult result = fxtest::validateWithGlslang(text.text, fxtest::GlslStage::Fragment);
            EXPECT_TRUE(result.ran) << v.name << ", " << text.what;
            EXPECT_TRUE(result.ok) << v.name << ", " << text.what << ":\n" << result.log;
        }
    }
}

TEST_F(ComposedProgramTest, InitCompilesThePrePassAndCleanFreesIt) {
    const int cachedBefore = ffglex::cachedProgramCount();
    fx::VYRN_ZirEvarodive effect;
    ASSERT_EQ(effect.InitGL(kViewport), ffgl::kSuccess);
    EXPECT_TRUE(effect.preProgram().valid());
    EXPECT_FALSE(effect.stateProgram().valid()) << "no state flag, no state program";
    // main, then Init's mask field, blur (one per axis and its unpacking with the mask
    // field's smoothing), motion field, pre-pass, body physics (its signal and window
    // passes, and the programs reading their results and the field's) and input
    // stabilisation (filtered and by texels), and the field slopes of the 3D looks
    EXPECT_EQ(ffglex::cachedProgramCount(), cachedBefore + 14);
    effect.DeInitGL();
    EXPECT_FALSE(effect.preProgram().valid());
    EXPECT_EQ(ffglex::cachedProgramCount(), cachedBefore);
}

TEST_F(ComposedProgramTest, InitCompilesStateAndPrePrograms) {
    VariantEffect effect({kStateBody, false, true, false, true, true});
    ASSERT_EQ(effect.InitGL(kViewport), ffgl::kSuccess);
    EXPECT_TRUE(effect.stateProgram().valid());
    EXPECT_TRUE(effect.preProgram().valid());
    effect.DeInitGL();
    EXPECT_FALSE(effect.stateProgram().valid());
}

TEST_F(ComposedProgramTest, CompileFailureFailsInstantiationWithTheDriversLog) {
    const struct {
        const char* name;
        VariantEffect::Setup setup;
        const char* inLog;     // a name the driver's message mentions
        const char* notInLog;  // a program Init never reached
    } cases[] = {
        // "void  main()" is not renamed: the main program holds two mains.
        {"main with other spacing", {"void  main() { fragColor = vec4(1.0); }", false, true}, "main", nullptr},
        // State comes before the pre-pass, so its failure ends Init first.
        {"no fxState and no fxPre", {"void main() { fragColor = vec4(1.0); }", false, true, false, true, true},
         "fxState", "fxPre"},
        {"no fxPre", {"void main() { fragColor = vec4(1.0); }", false, true, false, true, false}, "fxPre", nullptr},
    };
    for (const auto& c : cases) {
        const int cachedBefore = ffglex::cachedProgramCount();
        VariantEffect effect(c.setup);
        testing::internal::CaptureStdout();
        const ffglqs::FFResult result = effect.InitGL(kViewport);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, ffgl::kFail) << c.name;
        EXPECT_NE(log.find("Fragment Shader error: "), std::string::npos) << c.name << ": " << log;
        EXPECT_NE(log.find(c.inLog), std::string::npos) << c.name << ": " << log;
        if (c.notInLog) {
            EXPECT_EQ(log.find(c.notInLog), std::string::npos) << c.name << ": " << log;
        }
        EXPECT_EQ(ffglex::cachedProgramCount(), cachedBefore) << c.name << ": programs left behind";
    }
}

// The scatter pass's four vertex variants (table or computed records, points or squares),
// each with its fragment stage: they link on Mesa (the computed variants hold the whole
// body, pre-pass work included, in a vertex stage) and pass the reference compiler.
TEST_F(ComposedProgramTest, ScatterProgramsLinkAndPassGlslangValidator) {
    const fx::VYRN_ZirEvarodive effect;
    const fx::ScatterSources& sources = effect.scatterSources();
    const struct {
        const char* name;
        const std::string& vertex;
    } variants[] = {{"table", sources.vertex[0][0]},
                    {"computed", sources.vertex[1][0]},
                    {"table squares", sources.vertex[0][1]},
                    {"computed squares", sources.vertex[1][1]}};
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        ffglex::Program program;
        EXPECT_TRUE(program.compile(v.vertex, sources.fragment));
        if (!fxtest::glslangAvailable()) continue;
        const fxtest::GlslangResult vertex = fxtest::validateWithGlslang(v.vertex, fxtest::GlslStage::Vertex);
        EXPECT_TRUE(vertex.ok) << vertex.log;
    }
    if (fxtest::glslangAvailable()) {
        const fxtest::GlslangResult fragment = fxtest::validateWithGlslang(sources.fragment, fxtest::GlslStage::Fragment);
        EXPECT_TRUE(fragment.ok) << fragment.log;
    }
}
