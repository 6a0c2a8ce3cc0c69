// The main program without the looks that are off: ZirEvarodive's program with Studio 3D
// and Volume 3D compiled out draws the full program's pixels while both amounts are 0
// (within float rounding), over a made-up picture, fields and ember table; a variant
// that fails to compile stays off until Clean and the full program draws instead.
#include "effects/red_particles/ember_draws.h"
#include "effects/red_particles/vyrn_zir_evarodive.h"
#include "ffgl/pass.h"
#include "framework/fx_base.h"
#include "framework/main_variants.h"
#include "framework/shader_composer.h"
#include "support/gl_test.h"
#include "test_analysis_support.h"

#include <embedded_shaders.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using fxtest::analysis::Image;
using fxtest::analysis::makeTexture;

// The frame drawn, the five input textures and the texel uniforms share this size, so a change
// here reaches them together. One read-back frame is 64 * 36 * 4 = 9216 floats.
constexpr int kW = 64, kH = 36;

// Smooth, varied values in 0..1, different per channel and per `seed`.
Image pattern(int width, int height, float seed) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Taken at pixel centres, so u runs from 0.5 / 64 = 0.008 to 63.5 / 64 = 0.992 across
            // a 64 wide image and never reaches 0 or 1.
            const float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            const float a = 0.5f + 0.5f * std::sin(7.0f * u + 3.0f * v + seed);
            // Each channel is a product of factors in 0..1, so the values also fit the RGBA8
            // picture without being clamped.
            image.set(x, y, {a * (0.5f + 0.5f * std::cos(5.0f * v + seed)), a * u, a * v, a});
        }
    return image;
}

class MainVariantsTest : public fxtest::GlTest {
protected:
    // Draws a text of ZirEvarodive's main program at its default parameters, with
    // "Studio_3D" and "Volume_3D" at `amount`, over the made-up inputs.
    std::vector<float> draw(const std::string& mainText, float amount) {
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // A failed compile returns an empty vector instead, and the callers stop at their size
        // checks before indexing it.
        ffglex::Program program;
        EXPECT_TRUE(program.compile(ffglqs::Effect::VertexShaderSource(), effect_.FragmentSourceFor(mainText)));
        if (!program.valid()) return {};
        for (const auto& param : effect_.params()) program.setFloat(param->name().c_str(), param->value());
        // Set after the loop over the parameters, which would otherwise put a parameter of the
        // same name back to its default.
        program.setFloat("Studio_3D", amount);
        program.setFloat("Volume_3D", amount);
        program.setVec2("resolution", kW, kH);
        // A fixed time, so that two programs drawn one after the other show the same moment and
        // can be compared pixel by pixel.
        program.setFloat("time", 1.25f);
        program.setVec2("maxUV", 1.0f, 1.0f);
        program.setVec2("fieldTexel", 1.0f / kW, 1.0f / kH);
        program.setVec2("preTexel", 1.0f / kW, 1.0f / kH);
        // One row ties a sampler to its unit and its texture. The table is read twice below, for
        // the sampler uniforms and for the bindings, so the two cannot disagree. Unit 2 is left
        // out.
        const struct {
            const char* sampler;
            GLuint unit;
            GLuint texture;
        } inputs[] = {{"inputTexture", 0, picture_.id()}, {"maskField", 1, field_.id()},
                      {"motionField", 3, motion_.id()},   {"preTex", 4, table_.id()},
                      {"physField", 5, physics_.id()}};
        // A sampler uniform holds the number of the texture unit, not the name of the texture.
        for (const auto& input : inputs) program.setInt(input.sampler, static_cast<int>(input.unit));
        ffglex::ScopedTextureUnits bound({{inputs[0].unit, inputs[0].texture},
                                          {inputs[1].unit, inputs[1].texture},
                                          {inputs[2].unit, inputs[2].texture},
                                          {inputs[3].unit, inputs[3].texture},
                                          {inputs[4].unit, inputs[4].texture}});
        // The frame is drawn and read back before `bound` goes out of scope, so the inputs stay
        // bound for the whole draw.
        return fxtest::drawToFloats(program, kW, kH);
    }

    // Has to describe the configuration of `effect_` exactly: the pixel test first asserts that
    // these defines compose to the effect's own main text.
    fx::MainDefines fullDefines() const {
        fx::MainDefines defines;
        defines.make3D = true;  // as ZirEvarodive configures it
        return defines;
    }

    fx::VYRN_ZirEvarodive effect_;
    // The textures are made while the fixture is constructed, which is before SetUp runs, so a GL
    // context has to be current by then. The seeds 0 to 4 give each input its own content, so
    // reading the wrong one changes the pixels.
    ffglex::Texture picture_ = makeTexture(pattern(kW, kH, 0.0f), GL_RGBA8);
    ffglex::Texture field_ = makeTexture(pattern(kW, kH, 1.0f), GL_RGBA16F);
    ffglex::Texture motion_ = makeTexture(pattern(kW, kH, 2.0f), GL_RGBA16F);
    ffglex::Texture table_ = makeTexture(pattern(kW, kH, 3.0f), GL_RGBA32F);
    ffglex::Texture physics_ = makeTexture(pattern(kW, kH, 4.0f), GL_RGBA16F);
};

TEST_F(MainVariantsTest, LooksCompiledOutDrawTheFullProgramsPixelsWhileTheirAmountIsZero) {
    const std::string body = fx::glsl::zir_evarodive_body;
    const std::string constants = fx::bodyConstantLines(fx::emberBodyConstants());
    // Ties the baseline to the comparison: if the composed text equals the effect's own, the
    // variants below differ from it by the two flags and the body name passed in, not by other
    // defines or constants.
    ASSERT_EQ(effect_.mainText(), fx::composeMainText(body, fullDefines(), "zir_evarodive_body.glsl", constants));
    const struct {
        const char* name;
        bool make3D, volume3D;
    } cases[] = {{"Studio 3D out", false, true}, {"Volume 3D out", true, false}, {"both out", false, false}};
    // The second amount asks for more than exact zero: at 0.001 the looks may still not move a
    // channel by more than 1e-5.
    for (const float amount : {0.0f, 0.001f}) {
        const std::vector<float> full = draw(effect_.mainText(), amount);
        ASSERT_EQ(full.size(), size_t(kW * kH * 4));
        float largest = 0.0f;
        for (float value : full) largest = std::max(largest, value);
        // Two frames of zeros would agree perfectly, so without this the comparison could pass on
        // inputs that draw nothing.
        EXPECT_GT(largest, 0.05f) << "the made-up inputs should draw something";
        for (const auto& c : cases) {
            fx::MainDefines defines = fullDefines();
            defines.make3D = c.make3D;
            defines.volume3D = c.volume3D;
            const std::vector<float> lean = draw(fx::composeMainText(body, defines, fx::kUnnamedBody, constants), amount);
            // The loop below indexes `lean` by the length of `full`, so a variant that failed to
            // compile has to stop here.
            ASSERT_EQ(lean.size(), full.size()) << c.name;
            float worst = 0.0f;
            // Keeps the largest single difference over the 9216 floats, so one wrong pixel cannot
            // be averaged away.
            for (size_t i = 0; i < full.size(); ++i) worst = std::max(worst, std::fabs(lean[i] - full[i]));
            EXPECT_LE(worst, 1e-5f) << c.name << " at amount " << amount;  // RGBA32F: rounding only
        }
    }
}

// A small effect of the family with a "Volume_3D" parameter and the given body.
class VolumeEffect : public fx::FXBase {
public:
    explicit VolumeEffect(const std::string& body) {
        AddParam(std::make_unique<ffglqs::ParamRange>("Volume_3D", 0.0f, 0.0f, 1.0f));
        configure(body, false, 0, 0);
    }
    // Carries over the two flags that come from the configuration and leaves the rest at their
    // defaults. The variants are built from these, so they have to match what the constructor
    // configured.
    fx::MainDefines defines() const {
        fx::MainDefines full;
        full.genericInertia = config().genericInertia;
        full.motionReveal = config().motionReveal;
        return full;
    }
};

TEST_F(MainVariantsTest, AVariantThatFailsStaysOffUntilReleasedAndTheFullProgramDraws) {
    // Breaks only where Volume 3D is compiled out.
    const std::string body = "#ifdef FX_VOLUME_3D\nnot glsl\n#endif\nvoid main() { fragColor = vec4(1.0); }\n";
    VolumeEffect effect(body);
    ffglex::Program fullProgram;
    // Shows that the bad line is skipped in the full text, so a compile error later can only come
    // from the variant.
    ASSERT_TRUE(fullProgram.compile(ffglqs::Effect::VertexShaderSource(), effect.MainFragmentSource()));
    fx::MainVariants variants;
    variants.setSource(body, effect.defines());
    fx::FrameParams off;
    off.volume3D = {true, 0.0f};
    fx::FrameParams on;
    on.volume3D = {true, 0.5f};

    // Counted once the full program exists, so it is part of the base. A failed variant must not
    // add to it.
    const int programs = ffglex::cachedProgramCount();
    // The first frame at amount 0 tries the variant and logs the error. At 0.5 the full program is
    // wanted, so nothing is compiled. Back at 0 the failure is remembered and no second error
    // appears, which spares a compile on each frame.
    const struct {
        const char* step;
        const fx::FrameParams& params;
        bool compileTried;  // a driver log on the standard output
    } steps[] = {{"first frame off", off, true}, {"on", on, false}, {"off again", off, false}};
    for (const auto& step : steps) {
        testing::internal::CaptureStdout();
        ffglex::Program& drawn = variants.select(step.params, fullProgram, effect);
        // Capturing ends before the expectations, so their own failure messages still reach the
        // output.
        const std::string log = testing::internal::GetCapturedStdout();
        // Compares addresses: select has to hand back the very program passed in, not an equal
        // one.
        EXPECT_EQ(&drawn, &fullProgram) << step.step;
        EXPECT_EQ(log.find("Fragment Shader error: ") != std::string::npos, step.compileTried) << step.step;
        EXPECT_EQ(ffglex::cachedProgramCount(), programs) << step.step;
    }
    // Forgets the failure as well, so the same request as in the first step compiles, and logs,
    // again.
    variants.release();
    testing::internal::CaptureStdout();
    EXPECT_EQ(&variants.select(off, fullProgram, effect), &fullProgram);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Fragment Shader error: "), std::string::npos)
        << "released, the variant is tried again";
}

// Follows one variant through its life by the count of cached programs: one more after the first
// select, the same after the second, back to the base after release. The body calls vol3D without
// defining it, so the composed source has to supply it.
TEST_F(MainVariantsTest, AVariantIsCompiledOnceAndFreedOnRelease) {
    const std::string body = "void main() { fragColor = vec4(vol3D(vec3(0.5), vec2(0.5), Volume_3D), 1.0); }\n";
    VolumeEffect effect(body);
    ffglex::Program fullProgram;
    ASSERT_TRUE(fullProgram.compile(ffglqs::Effect::VertexShaderSource(), effect.MainFragmentSource()));
    fx::MainVariants variants;
    variants.setSource(body, effect.defines());
    fx::FrameParams off;
    off.volume3D = {true, 0.0f};
    const int programs = ffglex::cachedProgramCount();
    // The reference points at a program the variants hold, so it must not be used after release.
    ffglex::Program& lean = variants.select(off, fullProgram, effect);
    EXPECT_NE(&lean, &fullProgram);
    EXPECT_TRUE(lean.valid());
    EXPECT_EQ(ffglex::cachedProgramCount(), programs + 1);
    EXPECT_EQ(&variants.select(off, fullProgram, effect), &lean);
    EXPECT_EQ(ffglex::cachedProgramCount(), programs + 1) << "compiled once";
    variants.release();
    // Only the variant is gone; the full program was counted in the base and is still alive.
    EXPECT_EQ(ffglex::cachedProgramCount(), programs);
}

}  // namespace
