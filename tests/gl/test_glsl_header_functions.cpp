// The shared GLSL (guarded math, common header, Studio 3D, brand kit, the ember
// palette) evaluated on the GPU: a probe program writes chosen function values into an
// RGBA32F target, one probe per texel, and the test compares them with values worked
// out by hand or by a few lines of CPU reference.
#include "effects/red_particles/ember_draws.h"
#include "effects/red_particles/vyrn_zir_evarodive.h"
#include "ffgl/gl_objects.h"
#include "ffgl/program.h"
#include "ffgl/scoped_bindings.h"
#include "framework/effect_uniforms.h"
#include "framework/shader_composer.h"
#include "support/gl_test.h"
#include "test_analysis_support.h"

#include <embedded_shaders.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Vec4 = std::array<float, 4>;

// The expression is pasted into the shader as the right-hand side of an assignment to a vec4, so
// it must have exactly that type. The tolerance holds for each of the four components; 0 asks for
// equality, and a NaN result fails whatever the tolerance.
struct Probe {
    const char* name;
    std::string expression;  // a vec4 expression
    Vec4 expected;
    float tolerance;
};

// The unit is a plain index, not GL_TEXTURE0 plus an index. Only the texture's id is held, so the
// Texture object it came from has to outlive the draw.
struct Binding {
    GLuint unit;
    GLuint texture;
};

// The probes read the input on a unit of their own: the helper that makes the target
// goes through unit 0, which leaves nothing bound there.
constexpr GLuint kInputUnit = 13;
// This unit falls in a gap of the sampler table in draw(), which sets fieldSlopes separately. A
// unit given to a new sampler must avoid the table's entries as well as 7, 13, 14 and 15.
constexpr GLuint kSlopesUnit = 7;  // the field slopes pass's two results
constexpr GLuint kSlopesMaskUnit = 14;
constexpr GLuint kBlurPairsUnit = 15;  // the large blur's pairs, for the studio look's tube

// RGBA32F texture, clamp to edge, with the given filter.
ffglex::Texture floatTexture(int width, int height, const std::vector<float>& rgba, GLint filter = GL_LINEAR) {
    // rgba must hold width * height * 4 floats, since glTexImage2D reads that many without knowing
    // the vector's size. Its first row is the bottom one, at v = 0.
    ffglex::Texture texture = ffglex::Texture::create();
    ffglex::Scoped2DTextureBinding bound(texture.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, rgba.data());
    // There is one mip level only, and GL's default minifying filter expects a full chain. Without
    // this line the texture would be incomplete and would not return its texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Reads outside 0..1 must return the edge texel: the srcPM probe at (-0.2, 1.3) counts on
    // getting the top left one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// The field slopes pass's two results for a w x h RGBA field, worked out on the CPU, and
// the uniform that finds a field uv in them, as the framework sends it.
struct SlopeTextures {
    // The struct owns both textures, so it has to stay alive until the draw that reads them is
    // done. The field's size is kept beside them because the textures themselves are larger than
    // the field.
    ffglex::Texture heightAndLuma, mask;
    fx::Size field;
    void send(ffglex::Program& program) const { fx::sendFieldSlopesMap(program, field); }
};

// The result textures are two texels wider and higher than the field, so an 8 x 8 field gives 10 x
// 10 and a 1 x 1 field gives 3 x 3. The size stored for the uniform is the field's own, not the
// textures'.
SlopeTextures slopesOf(int w, int h, const std::vector<float>& field) {
    const fxtest::analysis::FieldSlopes slopes = fxtest::analysis::fieldSlopesOf(fxtest::analysis::Image(w, h, field));
    return {floatTexture(w + 2, h + 2, slopes.heightAndLuma.texels), floatTexture(w + 2, h + 2, slopes.mask.texels),
            {w, h}};
}

// With all 16 texels equal, the read position and the filter no longer matter, so a probe sees
// just what the function under test does with the value.
ffglex::Texture uniformTexture(const Vec4& value) {
    std::vector<float> texels;
    for (int i = 0; i < 16; ++i) texels.insert(texels.end(), value.begin(), value.end());
    return floatTexture(4, 4, texels);
}

// evaluate() and evaluateLine() write the lines that set r, draw() builds a whole program around
// them and reads the target back, and check() compares the result with the expected values. A test
// that needs more than a comparison within a tolerance calls the first two directly.
class GlslFunctionTest : public fxtest::GlTest {
protected:
    // Texels of a w x 1 target, texel i holding probe i.
    std::vector<Vec4> evaluate(const std::vector<Probe>& probes, const std::vector<Binding>& textures = {},
                               const std::function<void(ffglex::Program&)>& uniforms = {}, bool withEmberBody = false) {
        // A texel whose id matches no probe keeps -7, a value no probe expects, so a mix-up of
        // indices shows as a failure and does not pass as a zero.
        std::string choose = "    vec4 r = vec4(-7.0);\n";
        // Probe 2 becomes "if (id == 2) r = ...;". All probes of a call share one program, so a
        // single expression that does not compile costs the results of the whole call.
        for (size_t i = 0; i < probes.size(); ++i)
            choose += "    if (id == " + std::to_string(i) + ") r = " + probes[i].expression + ";\n";
        return draw(choose, static_cast<int>(probes.size()), textures, uniforms, withEmberBody);
    }

    // One expression of x = the texel index, over a w x 1 target.
    std::vector<Vec4> evaluateLine(const std::string& expression, int width) {
        // x takes the whole numbers 0 to width - 1; the expression scales them to the positions it
        // wants.
        return draw("    float x = float(id);\n    vec4 r = " + expression + ";\n", width, {}, {}, false);
    }

    // Returns one Vec4 per texel, or an empty vector when the program does not compile. Callers
    // therefore have to check the size before they index the result.
    std::vector<Vec4> draw(const std::string& choose, int width, const std::vector<Binding>& textures,
                           const std::function<void(ffglex::Program&)>& uniforms, bool withEmberBody) {
        // zero is never set, and GL starts uniforms at 0 when a program links. hudOver returns
        // nothing and changes its first two arguments, so the wrapper hands them back as a vec4
        // that a probe can use. gl_FragCoord.x is i + 0.5 on texel i, which int() cuts to i.
        const std::string main = "uniform float zero;  // 0: NaN and infinity the compiler cannot fold\n"
                                 "vec4 hudOverProbe(vec3 col, float alpha, vec4 hud) {\n"
                                 "    hudOver(col, alpha, hud);\n    return vec4(col, alpha);\n}\n"
                                 "void main() {\n    int id = int(gl_FragCoord.x);\n" +
                                 choose + "    fragColor = r;\n}\n";
        // The constants go in front of the body text because GLSL wants a name declared before its
        // use. Without the flag the body is an empty string and the probes see the common header
        // alone.
        const std::string body =
            withEmberBody ? fx::bodyConstantLines(fx::emberBodyConstants()) + fx::sideBodyText(fx::glsl::zir_evarodive_body)
                          : std::string();
        // The ember effect's parameter uniforms include every one the header reads.
        const fx::VYRN_ZirEvarodive effect;
        // safe_math is joined on outside safeMathRewrite, while the header, the body and the
        // probes' main all pass through it, so a probe expression is treated just like the
        // header's own code. The order also puts each part before the parts that call it.
        const std::string text =
            effect.FragmentSourceFor(fx::glsl::safe_math + fx::safeMathRewrite(fx::commonHeaderText() + body + main));

        ffglex::Program program;
        EXPECT_TRUE(program.compile(fxtest::passThroughVertexShader(), text));
        if (!program.valid()) return {};
        // These are defaults for all tests. 160 x 90 makes the hand-worked numbers simple: ASPECT
        // is 16/9 and PX is 1/90.
        program.setVec2("resolution", 160.0f, 90.0f);
        program.setVec2("maxUV", 1.0f, 1.0f);
        // One texel of an 8 x 8 field, the size the ramp tests use. A ramp of another size would
        // need its own fieldTexel, or its gradient would be taken over the wrong distance.
        program.setVec2("fieldTexel", 1.0f / 8.0f, 1.0f / 8.0f);
        program.setFloat("Scope", 1.0f);
        program.setFloat("Inertia", 1.0f);
        program.setFloat("Luma_Key", 0.12f);
        // A sampler's place in this table is its texture unit: maskField 1, preTex 4, physField 5,
        // stateTex 8, the echoes 9 to 12. The tests write the same numbers in their bindings, so
        // moving an entry means changing those too.
        const char* const samplers[] = {"", "maskField", "", "motionField", "preTex", "physField", "revealField",
                                        "", "stateTex", "echoTex0", "echoTex1", "echoTex2", "echoTex3"};
        for (int unit = 0; unit < static_cast<int>(std::size(samplers)); ++unit)
            if (*samplers[unit]) program.setInt(samplers[unit], unit);
        program.setInt("inputTexture", static_cast<int>(kInputUnit));
        program.setInt("fieldSlopes", static_cast<int>(kSlopesUnit));
        program.setInt("fieldSlopesMask", static_cast<int>(kSlopesMaskUnit));
        program.setInt("fieldBlurPairs", static_cast<int>(kBlurPairsUnit));
        // The callback comes after the defaults so that a test can replace them, as the
        // zero-height probe does with resolution. Earlier, its values would be overwritten.
        if (uniforms) uniforms(program);

        // The bindings have to last through the draw, so they are kept in a list that outlives the
        // loop. Each sits behind a unique_ptr, so a growing vector moves pointers and not the
        // scoped objects themselves.
        std::vector<std::unique_ptr<ffglex::Scoped2DTextureBinding>> bound;
        for (const Binding& binding : textures)
            bound.push_back(std::make_unique<ffglex::Scoped2DTextureBinding>(binding.texture, binding.unit));
        const std::vector<float> texels = fxtest::drawToFloats(program, width, 1);
        bound.clear();

        std::vector<Vec4> values(static_cast<size_t>(width));
        // The second condition stops the copy at the end of a readback that is shorter than
        // expected; the remaining values stay zero.
        for (size_t i = 0; i < values.size() && 4 * i + 3 < texels.size(); ++i)
            values[i] = {texels[4 * i], texels[4 * i + 1], texels[4 * i + 2], texels[4 * i + 3]};
        return values;
    }

    void check(const std::vector<Probe>& probes, const std::vector<Binding>& textures = {},
               const std::function<void(ffglex::Program&)>& uniforms = {}, bool withEmberBody = false) {
        const std::vector<Vec4> values = evaluate(probes, textures, uniforms, withEmberBody);
        // draw() gives an empty vector after a failed compile, and the loop below would index past
        // its end. The ASSERT leaves check() only, so the calling test carries on with its next
        // statement.
        ASSERT_EQ(values.size(), probes.size());
        for (size_t i = 0; i < probes.size(); ++i)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(values[i][k], probes[i].expected[k], probes[i].tolerance)
                    << probes[i].name << ", component " << k;
    }
};

// CPU reference of the hashes, in the shader's order of operations.
float fract(float x) { return x - std::floor(x); }

// For p = 3 the steps give 0.3093, about 10.405, then about 216.51, and the result is about 0.51.
// The last fract drops the whole part but keeps the rounding error of the large number, which is
// why the hash probes allow 2e-3.
float hash11(float p) {
    p = fract(p * 0.1031f);
    p *= p + 33.33f;
    p *= p + p;
    return fract(p);
}

// a and c start out equal, both from x. d has to be complete before any of the three changes, as
// it is a dot product of the old values.
float hash21(float x, float y) {
    float a = fract(x * 0.1031f), b = fract(y * 0.1031f), c = fract(x * 0.1031f);
    const float d = a * (b + 33.33f) + b * (c + 33.33f) + c * (a + 33.33f);
    a += d;
    b += d;
    c += d;
    return fract((a + b) * c);
}

// Unlike hash21, each component has a factor of its own, so a and c differ although both come from
// x. The two results are padded with zeros to match the probe's vec4.
Vec4 hash22(float x, float y) {
    float a = fract(x * 0.1031f), b = fract(y * 0.1030f), c = fract(x * 0.0973f);
    const float d = a * (b + 33.33f) + b * (c + 33.33f) + c * (a + 33.33f);  // dot with yzx
    a += d;
    b += d;
    c += d;
    return {fract((a + b) * c), fract((a + c) * b), 0.0f, 0.0f};
}

// The start is that of hash22, but the dot product pairs a with b, b with a and c with itself. The
// first two results therefore differ from hash22's at the same point.
Vec4 hash32(float x, float y) {
    float a = fract(x * 0.1031f), b = fract(y * 0.1030f), c = fract(x * 0.0973f);
    const float d = a * (b + 33.33f) + b * (a + 33.33f) + c * (c + 33.33f);  // dot with yxz
    a += d;
    b += d;
    c += d;
    return {fract((a + b) * c), fract((a + c) * b), fract((b + c) * a), 0.0f};
}

// There is no clamp, so t must lie in 0..1; vnoise passes fractions, which do. At t = 0.25 it
// gives 0.0625 * 2.5 = 0.15625.
float smooth01(float t) { return t * t * (3.0f - 2.0f * t); }

// Value noise and its five-octave sum, as the header defines them.
float vnoise(float x, float y) {
    // floor, not a cast to int, keeps the fraction in 0..1 for negative positions: -1.25 lies in
    // cell -2 at 0.75. A cast would choose cell -1 and a fraction of -0.25.
    const float ix = std::floor(x), iy = std::floor(y);
    const float ux = smooth01(x - ix), uy = smooth01(y - iy);
    const float a = hash21(ix, iy), b = hash21(ix + 1, iy), c = hash21(ix, iy + 1), d = hash21(ix + 1, iy + 1);
    const float bottom = a + (b - a) * ux, top = c + (d - c) * ux;
    // The result is a weighted mean of four hashes with weights in 0..1, so it stays between the
    // smallest and the largest of them.
    return bottom + (top - bottom) * uy;
}

// Five octaves weigh 0.5 + 0.25 + 0.125 + 0.0625 + 0.03125 = 0.96875. Dividing by that sum brings
// the result back to 0..1, so another number of octaves needs another divisor.
float fbm2(float x, float y) {
    float s = 0.0f, a = 0.5f;
    const float c = std::cos(0.5f), sn = std::sin(0.5f);
    for (int k = 0; k < 5; ++k) {
        s += a * vnoise(x, y);
        // Both turned coordinates are worked out from the old x and y before either is replaced.
        // Each octave is turned by 0.5 radians, scaled by 2.03 and shifted by 11.7.
        const float rx = c * x - sn * y, ry = sn * x + c * y;
        x = rx * 2.03f + 11.7f;
        y = ry * 2.03f + 11.7f;
        a *= 0.5f;
    }
    return s / 0.96875f;
}

Vec4 v4(float x, float y = 0, float z = 0, float w = 0) { return {x, y, z, w}; }

}  // namespace

// The probes sit where the GLSL built-ins are undefined: equal or reversed smoothstep edges, a
// zero vector to normalise, a negative root or power base, the logarithm of 0. The probes with
// ordinary arguments show that the guards leave the usual results alone.
TEST_F(GlslFunctionTest, GuardedMath) {
    // Equal edges act as a step that is already 1 at the edge, and reversed edges mirror the
    // curve: 1 - 0.15625 = 0.84375. A zero vec3 normalises to (0, 0, 1), while zero vec2 and vec4
    // stay zero. The logarithms of 0 are those of 1e-30: -69.07755 natural and -99.65784 to base
    // 2.
    check({
        {"fxSmoothstep a = b below", "vec4(fxSmoothstep(0.5, 0.5, 0.4))", v4(0, 0, 0, 0), 0},
        {"fxSmoothstep a = b at", "vec4(fxSmoothstep(0.5, 0.5, 0.5))", v4(1, 1, 1, 1), 0},
        {"fxSmoothstep a = b above", "vec4(fxSmoothstep(0.5, 0.5, 0.6))", v4(1, 1, 1, 1), 0},
        {"fxSmoothstep inside", "vec4(fxSmoothstep(0.0, 1.0, 0.25))", v4(0.15625f, 0.15625f, 0.15625f, 0.15625f),
         1e-6f},
        {"fxSmoothstep reversed", "vec4(fxSmoothstep(1.0, 0.0, 0.25))", v4(0.84375f, 0.84375f, 0.84375f, 0.84375f),
         1e-6f},
        {"fxSmoothstep per component", "fxSmoothstep(0.0, 1.0, vec4(-1.0, 0.5, 2.0, 0.25))", v4(0, 0.5f, 1, 0.15625f),
         1e-6f},
        {"fxSmoothstep vector edges", "fxSmoothstep(vec4(0.0, 0.5, 1.0, 0.0), vec4(1.0, 0.5, 0.0, 2.0), vec4(0.5))",
         v4(0.5f, 1, 0.5f, 0.15625f), 1e-6f},
        {"fxNormalize vec2 zero", "vec4(fxNormalize(vec2(0.0)), 5.0, 5.0)", v4(0, 0, 5, 5), 0},
        {"fxNormalize vec3 zero", "vec4(fxNormalize(vec3(0.0)), 5.0)", v4(0, 0, 1, 5), 0},
        {"fxNormalize vec4 zero", "fxNormalize(vec4(0.0))", v4(0, 0, 0, 0), 0},
        {"fxNormalize vec3", "vec4(fxNormalize(vec3(3.0, 0.0, 4.0)), 0.0)", v4(0.6f, 0, 0.8f, 0), 1e-6f},
        {"fxSqrt negative", "vec4(fxSqrt(-4.0), fxSqrt(vec2(9.0, -1.0)), fxSqrt(0.0))", v4(0, 3, 0, 0), 1e-6f},
        {"fxPow of a negative base", "vec4(fxPow(-8.0, 2.0), fxPow(vec2(4.0, 0.0), vec2(0.5, 3.0)), fxPow(2.0, 3.0))",
         v4(0, 2, 0, 8), 1e-5f},
        {"fxLog and fxLog2 at 0", "vec4(fxLog(0.0), fxLog2(0.0), fxLog(1.0), fxLog2(8.0))",
         v4(-69.07755f, -99.65784f, 0, 3), 1e-3f},
        {"fxAtan", "vec4(fxAtan(0.0, 0.0), fxAtan(1.0, -1.0), fxAtan(1.0), fxAtan(-2.0, 0.0))",
         v4(0, 2.3561945f, 0.7853982f, -1.5707964f), 1e-5f},
    });
}

// Colours given to over and safePM are premultiplied, those given to outPM and hudOver are
// straight. Half over: 0.1 + (1 - 0.5) * 0.4 = 0.3, and alpha 0.5 + 0.5 * 0.8 = 0.9. outPM clamps
// first and multiplies afterwards, so a red of 2 at alpha 0.5 gives 0.5.
TEST_F(GlslFunctionTest, CompositingHelpers) {
    // One NaN or infinite component empties the whole colour, not just itself. grad4 spaces its
    // stops by thirds: 0.9 * 3 = 2.7 lies 0.7 of the way from the third stop to the fourth.
    // hudOver onto transparent divides by the new alpha, 0.25 / 0.5 = 0.5, and with nothing on
    // either side it must return the colour untouched where that division would be 0 / 0.
    check({
        {"safePM with NaN", "safePM(vec4(2.0, 0.5, zero / zero, 1.0))", v4(0, 0, 0, 0), 0},
        {"safePM with infinity", "safePM(vec4(0.5, 1.0 / zero, 0.5, 1.0))", v4(0, 0, 0, 0), 0},
        {"safePM colour above alpha", "safePM(vec4(0.9, 0.2, 0.1, 0.5))", v4(0.5f, 0.2f, 0.1f, 0.5f), 1e-7f},
        {"safePM clamps", "safePM(vec4(-1.0, 0.3, 2.0, 3.0))", v4(0, 0.3f, 1, 1), 1e-7f},
        {"over opaque top", "over(vec4(0.2, 0.3, 0.4, 1.0), vec4(0.9))", v4(0.2f, 0.3f, 0.4f, 1), 0},
        {"over transparent top", "over(vec4(0.0), vec4(0.4, 0.3, 0.2, 0.9))", v4(0.4f, 0.3f, 0.2f, 0.9f), 0},
        {"over half", "over(vec4(0.1, 0.2, 0.3, 0.5), vec4(0.4, 0.4, 0.4, 0.8))", v4(0.3f, 0.4f, 0.5f, 0.9f), 1e-6f},
        {"outPM clamps", "outPM(vec3(2.0, 0.5, -1.0), 0.5)", v4(0.5f, 0.25f, 0, 0.5f), 1e-7f},
        {"outPM alpha above 1", "outPM(vec3(0.4), 1.5)", v4(0.4f, 0.4f, 0.4f, 1), 1e-7f},
        {"grad4 below 0", "vec4(grad4(-1.0, vec3(0.0), vec3(1.0, 0.0, 0.0), vec3(0.0, 1.0, 0.0), vec3(0.0, 0.0, 1.0)), 0.0)",
         v4(0, 0, 0, 0), 1e-6f},
        {"grad4 first stop", "vec4(grad4(0.2, vec3(0.0), vec3(1.0, 0.0, 0.0), vec3(0.0, 1.0, 0.0), vec3(0.0, 0.0, 1.0)), 0.0)",
         v4(0.6f, 0, 0, 0), 1e-6f},
        {"grad4 middle", "vec4(grad4(0.5, vec3(0.0), vec3(1.0, 0.0, 0.0), vec3(0.0, 1.0, 0.0), vec3(0.0, 0.0, 1.0)), 0.0)",
         v4(0.5f, 0.5f, 0, 0), 1e-6f},
        {"grad4 last stop", "vec4(grad4(0.9, vec3(0.0), vec3(1.0, 0.0, 0.0), vec3(0.0, 1.0, 0.0), vec3(0.0, 0.0, 1.0)), 0.0)",
         v4(0, 0.3f, 0.7f, 0), 1e-6f},
        {"grad4 above 1", "vec4(grad4(3.0, vec3(0.0), vec3(1.0, 0.0, 0.0), vec3(0.0, 1.0, 0.0), vec3(0.0, 0.0, 1.0)), 0.0)",
         v4(0, 0, 1, 0), 1e-6f},
        {"hex", "vec4(hex(0xFF8000), 0.0)", v4(1, 128.0f / 255, 0, 0), 1e-6f},
        {"hex mixed", "vec4(hex(0x123456), 0.0)", v4(18.0f / 255, 52.0f / 255, 86.0f / 255, 0), 1e-6f},
        {"hudOver onto transparent", "hudOverProbe(vec3(0.2, 0.4, 0.6), 0.0, vec4(0.25, 0.0, 0.0, 0.5))",
         v4(0.5f, 0, 0, 0.5f), 1e-6f},
        {"hudOver onto opaque", "hudOverProbe(vec3(0.2, 0.4, 0.6), 1.0, vec4(0.25, 0.0, 0.0, 0.5))",
         v4(0.35f, 0.2f, 0.3f, 1), 1e-6f},
        {"hudOver of nothing onto nothing", "hudOverProbe(vec3(0.2, 0.4, 0.6), 0.0, vec4(0.0))",
         v4(0.2f, 0.4f, 0.6f, 0), 1e-7f},
    });
}

// The points cover whole, fractional and negative coordinates and one above 100, because fract and
// floor treat these differently.
TEST_F(GlslFunctionTest, HashesMatchTheCpuReference) {
    const float points[][2] = {{3.0f, 7.0f}, {-4.25f, 12.5f}, {0.37f, 0.91f}, {101.0f, -33.0f}};
    std::vector<Probe> probes;
    for (const auto& p : points) {
        // std::to_string writes six decimals, so 3 becomes 3.000000, a GLSL float literal. The
        // points need no more digits than that, so the shader and the CPU start from the same
        // numbers.
        const std::string at = "vec2(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ")";
        probes.push_back({"hash11, hash21", "vec4(hash11(" + std::to_string(p[0]) + "), hash21(" + at + "), 0.0, 0.0)",
                          v4(hash11(p[0]), hash21(p[0], p[1])), 2e-3f});
        probes.push_back({"hash22", "vec4(hash22(" + at + "), 0.0, 0.0)", hash22(p[0], p[1]), 2e-3f});
        probes.push_back({"hash32", "vec4(hash32(" + at + "), 0.0)", hash32(p[0], p[1]), 2e-3f});
    }
    check(probes);
}

// The CPU reference covers vnoise and fbm2. fbm3 has none here, so it is judged by its range and
// its mean alone.
TEST_F(GlslFunctionTest, NoiseStaysInItsRange) {
    const float points[][2] = {{0.3f, 0.7f}, {2.5f, -1.25f}, {13.1f, 4.9f}};
    std::vector<Probe> probes;
    for (const auto& p : points) {
        const std::string at = "vec2(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ")";
        probes.push_back({"vnoise, fbm2", "vec4(vnoise(" + at + "), fbm2(" + at + "), 0.0, 0.0)",
                          v4(vnoise(p[0], p[1]), fbm2(p[0], p[1])), 5e-3f});
    }
    check(probes);

    // Along a line of 256 points fbm2 stays within 0..1, and fbm3 spreads around 0.5.
    const std::vector<Vec4> values = evaluateLine(
        "vec4(fbm2(vec2(x * 0.731, -3.7 + x * 0.291)), fbm3(vec3(x * 0.37, 1.3, 0.2)), 0.0, 0.0)", 256);
    // The mean below divides by a fixed 256, and an empty result from a failed compile would leave
    // the start values of the extremes in place.
    ASSERT_EQ(values.size(), 256u);
    // The extremes start at the wrong ends, low at 1 and high at 0, so that values in the range
    // replace them.
    float low2 = 1, high2 = 0, low3 = 1, high3 = 0, sum3 = 0;
    for (const Vec4& v : values) {
        low2 = std::min(low2, v[0]);
        high2 = std::max(high2, v[0]);
        low3 = std::min(low3, v[1]);
        high3 = std::max(high3, v[1]);
        sum3 += v[1];
    }
    EXPECT_GE(low2, 0.0f);
    EXPECT_LE(high2, 1.0f);
    // A constant 0.5 would pass both range checks; this one asks for a real spread.
    EXPECT_GT(high2 - low2, 0.2f) << "fbm2 should vary";
    EXPECT_GT(low3, 0.0f);
    EXPECT_LT(high3, 1.0f);
    // A mean between 0.4 and 0.6 shows that fbm3 is centred, which bounds alone would not.
    EXPECT_NEAR(sum3 / 256.0f, 0.5f, 0.1f);
}

TEST_F(GlslFunctionTest, CoordinatesAndPhysicsAccessors) {
    // The first two components are the velocity and the last two the inertia offset, each with a
    // value of its own so that a swapped channel shows.
    const ffglex::Texture phys = uniformTexture({0.1f, -0.05f, 0.02f, 0.03f});
    // The P variants scale x by the aspect, 16/9. bodyVelP also multiplies by 1.6, so y is -0.05 *
    // 1.6 = -0.08. inertiaP multiplies by Inertia, so y is 0.03 * 0.5 = 0.015, while inertiaD
    // returns the stored offset whatever Inertia is; that is why the test sets 0.5 and not the
    // default 1.
    check(
        {
            {"ASPECT, PX, toP", "vec4(ASPECT(), PX(), toP(vec2(0.5, 0.25)))", v4(16.0f / 9, 1.0f / 90, 8.0f / 9, 0.25f),
             1e-6f},
            {"toUV", "vec4(toUV(vec2(8.0 / 9.0, 0.25)), 0.0, 0.0)", v4(0.5f, 0.25f), 1e-6f},
            {"rot2 turns counter-clockwise", "vec4(rot2(PI / 2.0) * vec2(1.0, 0.0), rot2(PI) * vec2(0.0, 1.0))",
             v4(0, 1, 0, -1), 1e-6f},
            {"bodyVel, inertiaD", "vec4(bodyVel(vec2(-0.2, 1.3)), inertiaD(vec2(0.5)))", v4(0.1f, -0.05f, 0.02f, 0.03f),
             1e-7f},
            {"bodyVelP, inertiaP", "vec4(bodyVelP(vec2(0.5)), inertiaP(vec2(0.5)))",
             v4(0.1f * 1.6f * 16 / 9, -0.08f, 0.02f * 16 / 9 * 0.5f, 0.015f), 1e-6f},
        },
        {{5, phys.id()}}, [](ffglex::Program& p) { p.setFloat("Inertia", 0.5f); });

    // With a zero height ASPECT and PX stay finite.
    check({{"zero height", "vec4(ASPECT(), PX(), 0.0, 0.0)", v4(200, 1), 0}}, {},
          [](ffglex::Program& p) { p.setVec2("resolution", 200.0f, 0.0f); });
}

// All tolerances are 0: the texture filters linearly, so a cell read that went through the filter
// off a texel's centre would return a mix and fail.
TEST_F(GlslFunctionTest, SamplingClampsAndCellsFetchExactTexels) {
    // 4 x 2 texels, each holding its own index.
    std::vector<float> indexed;
    // Red is the index and green ten times it. preCell at (0.3, 0.9) takes column floor(1.2) = 1
    // and row floor(1.8) = 1, which is texel 4 + 1 = 5. At (1, 1) column 4 and row 2 are clamped
    // to 3 and 1, texel 7.
    for (int i = 0; i < 8; ++i) indexed.insert(indexed.end(), {float(i), float(i) * 10, 0.0f, 1.0f});
    const ffglex::Texture cells = floatTexture(4, 2, indexed);
    // Echo i holds i + 1, so the value read names the texture. An index past the end must read the
    // last one: echoAt(7) expects 4.
    const ffglex::Texture echoes[] = {uniformTexture({1, 0, 0, 1}), uniformTexture({2, 0, 0, 1}),
                                      uniformTexture({3, 0, 0, 1}), uniformTexture({4, 0, 0, 1})};
    check(
        {
            {"preCell", "preCell(vec2(0.3, 0.9))", v4(5, 50, 0, 1), 0},
            {"preCell clamps", "preCell(vec2(-0.5, 2.0))", v4(4, 40, 0, 1), 0},
            {"stateCell at the far corner", "stateCell(vec2(1.0, 1.0))", v4(7, 70, 0, 1), 0},
            {"srcPM reads the edge texel", "srcPM(vec2(-0.2, 1.3))", v4(4, 40, 0, 1), 0},
            {"echoAt", "vec4(echoAt(0, vec2(0.5)).r, echoAt(1, vec2(0.5)).r, echoAt(2, vec2(0.5)).r, echoAt(7, vec2(0.5)).r)",
             v4(1, 2, 3, 4), 0},
        },
        {{kInputUnit, cells.id()}, {4, cells.id()}, {8, cells.id()}, {9, echoes[0].id()}, {10, echoes[1].id()},
         {11, echoes[2].id()}, {12, echoes[3].id()}});
}

// Scope 0 overrules the mask source and makes the whole frame the mask. With Scope 1, Mask_Source
// chooses between the input's alpha, the luma key and a mask of 1 everywhere.
TEST_F(GlslFunctionTest, MaskAtFollowsTheThreeMaskRules) {
    // Premultiplied input texels: white at half alpha, luma 0.04, luma 0.12, transparent,
    // and white at an alpha below 1e-4.
    const ffglex::Texture input = floatTexture(5, 1,
                                               {0.5f, 0.5f, 0.5f, 0.5f, 0.04f, 0.04f, 0.04f, 1.0f, 0.12f, 0.12f, 0.12f,
                                                1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.00005f, 0.00005f, 0.00005f, 0.00005f},
                                               GL_NEAREST);
    // The input is five texels wide, so their centres are at 0.1, 0.3, 0.5, 0.7 and 0.9. Nearest
    // filtering keeps the neighbours out.
    const std::string probe = "vec4(maskAt(vec2(0.1, 0.5)), maskAt(vec2(0.3, 0.5)), maskAt(vec2(0.5, 0.5)), "
                              "maskAt(vec2(0.7, 0.5)))";
    // The fifth texel's alpha is too small to divide by: 0.00005 / 0.00005 would turn it white,
    // but srcRGB must give black. The luma key mask is then 0 as well, while the alpha rule still
    // returns the tiny alpha.
    const std::string last = "vec4(maskAt(vec2(0.9, 0.5)), srcRGB(vec2(0.9, 0.5)))";
    // The key compares the colour with its alpha divided out, so half-transparent white counts as
    // luma 1 and gives 1. Luma 0.12 equals the Luma_Key that draw() sets and lands in the middle,
    // 0.5; 0.04 falls below the ramp and gives 0.
    const struct {
        const char* name;
        float scope, maskSource;
        Vec4 first4;
        float fifth;
    } rules[] = {
        {"alpha", 1, 0, {0.5f, 1, 1, 0}, 0.00005f},
        {"luma key", 1, 1, {1, 0, 0.5f, 0}, 0},
        {"full frame beats luma key", 0, 1, {1, 1, 1, 1}, 1},
        {"mask source 2", 1, 2, {1, 1, 1, 1}, 1},
    };
    for (const auto& rule : rules) {
        SCOPED_TRACE(rule.name);
        // The fifth texel gets a tolerance of 1e-7 because its alpha of 0.00005 has to be told
        // from 0.
        check({{rule.name, probe, rule.first4, 1e-5f}, {rule.name, last, v4(rule.fifth, 0, 0, 0), 1e-7f}},
              {{kInputUnit, input.id()}}, [&](ffglex::Program& p) {
                  p.setFloat("Scope", rule.scope);
                  p.setFloat("Mask_Source", rule.maskSource);
              });
    }
}

// The second argument of fieldGrad picks the channel: 2 is the ramp and 0 the constant red, whose
// gradient must vanish.
TEST_F(GlslFunctionTest, FieldGradientOfARamp) {
    // 8 x 8 field whose b channel equals u at texel centres, r constant.
    std::vector<float> ramp;
    // Blue rises by 1/8 per texel of width 1/8, so its gradient in uv is (1, 0). Both probes stay
    // well inside, since clamping at the border would flatten the slope.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ramp.insert(ramp.end(), {0.7f, 0.0f, (x + 0.5f) / 8.0f, 0.0f});
    const ffglex::Texture field = floatTexture(8, 8, ramp);
    check({{"fieldGrad", "vec4(fieldGrad(vec2(4.5 / 8.0, 3.5 / 8.0), 2), fieldGrad(vec2(0.5), 0))", v4(1, 0, 0, 0),
            1e-4f}},
          {{1, field.id()}});
}

TEST_F(GlslFunctionTest, Volume3DIdentities) {
    std::vector<float> ramp;  // a sloped body, so the lighting does change colours
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Height runs from 0.0625 to 0.9375 across the field and does not change with y.
            const float h = (x + 0.5f) / 8.0f;
            ramp.insert(ramp.end(), {h, h, h, 0.3f * h});
        }
    const ffglex::Texture sloped = floatTexture(8, 8, ramp);
    const SlopeTextures slopes = slopesOf(8, 8, ramp);
    const ffglex::Texture flatFull = uniformTexture({1, 1, 1, 0.4f});
    const ffglex::Texture empty = uniformTexture({0, 0, 0, 0});
    // A field of one zero texel is enough for level slopes; send() passes its own size of 1 x 1,
    // not that of the mask texture bound beside it.
    const SlopeTextures flat = slopesOf(1, 1, {0, 0, 0, 0});
    const std::string col = "vec3(0.3, 0.6, 0.9)";
    const Vec4 colour = v4(0.3f, 0.6f, 0.9f, 0);

    // evaluate() is used and not check() because the third probe has no value worked out in
    // advance. The empty expected values are never compared.
    const std::vector<Vec4> onSlope = evaluate(
        {
            {"amt 0", "vec4(vol3D(" + col + ", vec2(0.5), 0.0), 0.0)", {}, 0},
            {"amt 0.001", "vec4(vol3D(" + col + ", vec2(0.5), 0.001), 0.0)", {}, 0},
            {"amt 1", "vec4(vol3D(" + col + ", vec2(0.5), 1.0), 0.0)", {}, 0},
        },
        {{1, sloped.id()}, {kSlopesUnit, slopes.heightAndLuma.id()}, {kSlopesMaskUnit, slopes.mask.id()}},
        [&](ffglex::Program& program) { slopes.send(program); });
    ASSERT_EQ(onSlope.size(), 3u);
    // Comparing the arrays asks for equal floats, with no tolerance. An amount of 0.001 must still
    // count as off, so the early way out has to reach at least that far.
    EXPECT_EQ(onSlope[0], colour) << "bit-exact at amt 0";
    EXPECT_EQ(onSlope[1], colour) << "bit-exact at amt 0.001";
    EXPECT_GT(std::fabs(onSlope[2][0] - colour[0]) + std::fabs(onSlope[2][2] - colour[2]), 0.01f)
        << "the slope must light the colour, or the identities above prove nothing";

    check(
        {
            {"flat full mask, amt 1", "vec4(vol3D(" + col + ", vec2(0.5), 1.0), 0.0)", colour, 1e-6f},
            {"flat full mask, amt 0.5", "vec4(vol3D(" + col + ", vec2(0.3, 0.8), 0.5), 0.0)", colour, 1e-6f},
            {"vol3DPM of transparent", "vol3DPM(vec4(0.0), vec2(0.5), 1.0)", v4(0, 0, 0, 0), 0},
        },
        {{1, flatFull.id()}, {kSlopesUnit, flat.heightAndLuma.id()}, {kSlopesMaskUnit, flat.mask.id()}},
        [&](ffglex::Program& program) { flat.send(program); });
    // With a mask of 0 the colour must come back exactly even at full amount, while the flat body
    // above is allowed a rounding error of 1e-6.
    check({{"outside the person", "vec4(vol3D(" + col + ", vec2(0.5), 1.0), 0.0)", colour, 0}},
          {{1, empty.id()}, {kSlopesUnit, flat.heightAndLuma.id()}, {kSlopesMaskUnit, flat.mask.id()}},
          [&](ffglex::Program& program) { flat.send(program); });
}

// These probes hold the physics at zero, so a change in the result can only come from the
// strengths and the field.
TEST_F(GlslFunctionTest, Studio3DIdentities) {
    // The field slopes, so a lighting term that ignored its zero strength would alter the first
    // probe's colour.
    std::vector<float> ramp;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const float h = (x + 0.5f) / 8.0f;
            ramp.insert(ramp.end(), {h, h, h, 0.3f * h});
        }
    const ffglex::Texture sloped = floatTexture(8, 8, ramp);
    const ffglex::Texture input = uniformTexture({0.2f, 0.1f, 0.05f, 0.5f});
    const ffglex::Texture still = uniformTexture({0, 0, 0, 0});
    check(
        {
            {"make3DPM with no strength", "make3DPM(vec4(0.3, 0.2, 0.1, 0.6), vec2(0.5), 0.0, 0.0, 0.0)",
             v4(0.3f, 0.2f, 0.1f, 0.6f), 1e-6f},
            {"rimTube3 of width 0",
             "rimTube3(vec2(0.5), 0.0, vec3(0.2), vec3(0.8), vec3(1.0), 0.5, 0.0, 0.0)", v4(0, 0, 0, 0), 0},
        },
        {{kInputUnit, input.id()}, {1, sloped.id()}, {5, still.id()}});

    // Shadow of a full body under a transparent effect: 0.55 + 0.35, capped at 0.9.
    const ffglex::Texture full = uniformTexture({1, 1, 1, 0.5f});
    // Both strengths expect an alpha of 0.9: the first reaches the cap exactly, the second would
    // pass it by far without one. The shadow is black, so only alpha rises.
    check(
        {
            {"full shadow", "make3DPM(vec4(0.0), vec2(0.5), 0.0, 0.0, 1.0)", v4(0, 0, 0, 0.9f), 1e-6f},
            {"shadow capped", "make3DPM(vec4(0.0), vec2(0.5), 0.0, 0.0, 5.0)", v4(0, 0, 0, 0.9f), 1e-6f},
        },
        {{kInputUnit, input.id()}, {1, full.id()}, {5, still.id()}});

    // A tube on its contour (b = 0.5 everywhere, no lumps) faces the viewer: N = (0, 0, 1).
    // The blur's pairs of that field: sums 1, differences 0.
    const ffglex::Texture contour = uniformTexture({1, 1, 0.5f, 0});
    // These pairs have to agree with the contour texture above, since the tube's slope is taken
    // from them: with differences other than 0 the normal would tilt and the numbers below would
    // no longer hold.
    const ffglex::Texture contourPairs = uniformTexture({1, 0, 1, 0});
    // The normal points at the viewer, so its dot product with the light is just the light's z:
    // 0.7 / sqrt(1.01), about 0.6965.
    const double lz = 0.7 / std::sqrt(0.4 * 0.4 + 0.6 * 0.6 + 0.7 * 0.7);  // Ld.z
    // About 0.6965 * (0.45 + 0.4876) = 0.653. Black, red and blue as the three colours keep the
    // body's light in the red channel and the highlight in the blue, so each can be checked alone.
    const float lit = static_cast<float>(lz * (0.45 + 0.7 * lz));             // c1 = red, c0 = black
    // This comes to about 0.00029, small but still well above the probe's tolerance of 1e-5, so a
    // missing highlight would be noticed.
    const float highlight = static_cast<float>(std::pow(lz, 20.0) * 0.4);     // hi = blue, gloss 0
    const ffglex::Texture empty = uniformTexture({0, 0, 0, 0});
    check({{"tube on its contour", "rimTube3(vec2(0.5), 1.0, vec3(0.0), vec3(1.0, 0.0, 0.0), vec3(0.0, 0.0, 1.0), 0.0, 0.0, 0.0)",
            v4(lit, 0, highlight, 1), 1e-5f}},
          {{1, contour.id()}, {kBlurPairsUnit, contourPairs.id()}});
    // The mask blur is 0 everywhere, far from the contour's 0.5, so the tube must add neither
    // colour nor alpha even at full width.
    check({{"tube far from its contour", "rimTube3(vec2(0.5), 1.0, vec3(0.2), vec3(0.8), vec3(1.0), 0.5, 0.0, 1.0)",
            v4(0, 0, 0, 0), 0}},
          {{1, empty.id()}, {kBlurPairsUnit, empty.id()}});
}

// draw() sets none of the kit's uniforms, so they keep the zeros they get at link time. An effect
// without text or logo must then draw nothing.
TEST_F(GlslFunctionTest, BrandKitIsSilentWithItsZeroDefaults) {
    // The text probes put one call in each component, and the logo probe adds up four calls.
    // brandText gets the index -1 to show that it too gives 0. brandLogoAsp is the exception with
    // 0.05, so the aspect does not fall to zero. The last probe expects the picture back bit for
    // bit.
    check({
        {"text", "vec4(brandW(0), brandInk(0, vec2(0.5)), brandL(0, vec2(0.5), vec2(0.4), 0.1), brandR(1, vec2(0.5), vec2(0.6), 0.1))",
         v4(0, 0, 0, 0), 0},
        {"centred and bold", "vec4(brandC(0, vec2(0.5), vec2(0.5), 0.1), brandLB(0, vec2(0.5), vec2(0.4), 0.1, 0.5), "
                             "brandRB(0, vec2(0.5), vec2(0.6), 0.1, 0.5), brandText(-1, vec2(0.5), vec2(0.4), 0.1))",
         v4(0, 0, 0, 0), 0},
        {"logo", "brandLogoPM(vec2(0.5)) + brandLogoAt(vec2(0.5), vec2(0.4), 0.2) + brandLogoBeside(vec2(0.5), vec2(0.6), 0.1) + "
                 "brandLogoAfter(vec2(0.5), vec2(0.1), 0.1, 0.2)",
         v4(0, 0, 0, 0), 0},
        {"flags and gap", "vec4(brandHasLogo() ? 1.0 : 0.0, brandWithText() ? 1.0 : 0.0, brandLogoGap(0.1), brandLogoAsp())",
         v4(0, 0, 0, 0.05f), 1e-7f},
        {"screen leaves the picture", "brandScreen(vec4(0.1, 0.2, 0.3, 0.4), vec2(0.5))", v4(0.1f, 0.2f, 0.3f, 0.4f), 0},
    });
}

// This is the test that asks draw() for the ember body, through the last argument of check(); the
// empty braces before it mean no textures and no extra uniforms.
TEST_F(GlslFunctionTest, EmberPaletteREDRAt) {
    // Positions outside 0..1 must hold the end colours: -1 gives the red of position 0, 0.148, and
    // 2 gives that of position 1, 0.802.
    check(
        {
            {"0", "vec4(REDR_at(0.0), 0.0)", v4(0.148f, 0.009f, 0.022f), 1e-6f},
            {"0.5", "vec4(REDR_at(0.5), 0.0)", v4(0.4955f, 0.0925f, 0.074f), 1e-6f},
            {"0.8", "vec4(REDR_at(0.8), 0.0)", v4(0.897f, 0.093f, 0.059f), 1e-5f},
            {"1", "vec4(REDR_at(1.0), 0.0)", v4(0.802f, 0.493f, 0.318f), 1e-6f},
            {"below 0 and above 1", "vec4(REDR_at(-1.0).r, REDR_at(2.0).r, 0.0, 0.0)", v4(0.148f, 0.802f), 1e-6f},
        },
        {}, {}, true);
}
