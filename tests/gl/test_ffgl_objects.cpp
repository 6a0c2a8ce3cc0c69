// Our FFGL layer's GL objects on a real context: programs and their cache, render
// targets, the quad and the scoped bindings.
#include "ffgl/effect.h"
#include "ffgl/gl_loader.h"
#include "ffgl/gl_objects.h"
#include "ffgl/multi_target_pass.h"
#include "ffgl/pass.h"
#include "ffgl/program.h"
#include "ffgl/quad.h"
#include "ffgl/render_target.h"
#include "ffgl/scoped_bindings.h"
#include "support/gl_test.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using fxtest::GlTest;

// Red and green carry uv times `scale`, so a readback shows where the quad's uv lands. Blue and
// alpha are constants a float holds exactly, which lets a test compare them with no tolerance. GL
// starts a uniform at 0, so a test that reads red or green has to set `scale` first.
constexpr char kUvFragment[] = R"(#version 410 core
in vec2 uv;
out vec4 fragColor;
uniform float scale;
void main() { fragColor = vec4(uv * scale, 0.25, 1.0); }
)";

// Output k of texel (x, y) holds (x, y, k, 1 + the draw's `tag`).
constexpr char kOutputsFragment[] = R"(#version 410 core
layout(location = 0) out vec4 out0;
layout(location = 1) out vec4 out1;
layout(location = 2) out vec4 out2;
uniform float tag;
void main() {
    vec2 xy = floor(gl_FragCoord.xy);
    out0 = vec4(xy, 0.0, 1.0 + tag);
    out1 = vec4(xy, 1.0, 1.0 + tag);
    out2 = vec4(xy, 2.0, 1.0 + tag);
}
)";

// The fixtures add nothing to GlTest; each name just groups its tests for reports and filters.
class ProgramTest : public GlTest {};
class RenderTargetTest : public GlTest {};
class MultiTargetPassTest : public GlTest {};
class ScopedBindingTest : public GlTest {};

// Fits state that has a single value: glGetIntegerv writes as many integers as the name has, so
// GL_VIEWPORT would run past `value`. A name GL rejects writes nothing and reads as 0.
GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

std::vector<GLint> viewport() {
    // GL writes x, y, width and height, so the four slots must exist before the call.
    std::vector<GLint> box(4);
    glGetIntegerv(GL_VIEWPORT, box.data());
    return box;
}

}  // namespace

TEST_F(ProgramTest, QuadCoversTargetWithUvAtTexelCentres) {
    ffglex::Program program;
    ASSERT_TRUE(program.compile(fxtest::passThroughVertexShader(), kUvFragment));
    program.setFloat("scale", 2.0f);
    program.setFloat("notDeclared", 1.0f);  // ignored
    // Unequal sides make a swap of x and y, or of width and height, show up in the values.
    const int w = 8, h = 4;
    const std::vector<float> texels = fxtest::drawToFloats(program, w, h);
    // Stops here on a short readback, because the loop below indexes the vector without a check.
    ASSERT_EQ(texels.size(), size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float* t = &texels[size_t((y * w + x) * 4)];
            // A texel's centre lies half a texel in: x = 0 of 8 has u = 1/16, which scale 2 turns
            // into 0.125, and x = 7 gives 1.875. Values above 1 have to survive, so the readback
            // must come from a target that does not clamp.
            EXPECT_NEAR(t[0], 2.0f * (x + 0.5f) / w, 1e-5f);
            EXPECT_NEAR(t[1], 2.0f * (y + 0.5f) / h, 1e-5f);
            EXPECT_EQ(t[2], 0.25f);
            EXPECT_EQ(t[3], 1.0f);
        }
}

TEST_F(ProgramTest, IdenticalTextsShareOneReferenceCountedProgram) {
    // Both counts are compared with their value at the start, so entries that exist already do not
    // disturb the test.
    const int before = ffglex::cachedProgramCount();
    const int liveBefore = ffglex::liveGlObjects(ffglex::GlKind::Program);
    ffglex::Program first, second, other;
    ASSERT_TRUE(first.compile(fxtest::passThroughVertexShader(), kUvFragment));
    ASSERT_TRUE(second.compile(fxtest::passThroughVertexShader(), kUvFragment));
    // The added GLSL comment changes the text but not what the shader does, and still has to give
    // a program of its own: three compiles, two new cache entries.
    ASSERT_TRUE(other.compile(fxtest::passThroughVertexShader(), std::string(kUvFragment) + "// other\n"));
    EXPECT_EQ(first.id(), second.id());
    EXPECT_NE(first.id(), other.id());
    EXPECT_EQ(ffglex::cachedProgramCount(), before + 2);

    // Copied while `first` still holds the program, so that the name can be asked about after both
    // releases.
    const GLuint shared = first.id();
    first.release();
    EXPECT_TRUE(glIsProgram(shared));
    // The second release drops the last reference and deletes the program. GL keeps the name of a
    // deleted program while it is current, so the check below also needs it not to be in use.
    second.release();
    EXPECT_FALSE(glIsProgram(shared));
    other.release();
    EXPECT_EQ(ffglex::cachedProgramCount(), before);
    EXPECT_EQ(ffglex::liveGlObjects(ffglex::GlKind::Program), liveBefore);
}

// A name is deleted only in the context that made it. Released with no context current (a
// host unloading the library after releasing its context) or with another one current,
// it is only forgotten: no GL call, and the other context's object of that name stays.
TEST_F(ProgramTest, NamesAreDeletedOnlyInTheContextThatMadeThem) {
    using ffglex::GlKind;
    const int textures = ffglex::liveGlObjects(GlKind::Texture);
    const int programs = ffglex::liveGlObjects(GlKind::Program);
    const int cached = ffglex::cachedProgramCount();
    // A generated name becomes a texture when first bound.
    auto boundTexture = [] {
        ffglex::Texture texture = ffglex::Texture::create();
        ffglex::Scoped2DTextureBinding bound(texture.id());
        return texture;
    };
    GLuint textureName = 0, programName = 0;
    {
        ffglex::Texture texture = boundTexture();
        ffglex::Program program;
        ASSERT_TRUE(program.compile(fxtest::passThroughVertexShader(), kUvFragment));
        // The names are copied out while the objects still own them; after reset() and release()
        // the test has no other way to reach the GL objects.
        textureName = texture.id();
        programName = program.id();
        // Declared last, so it ends first: the context is current again before `texture` and
        // `program` are destroyed and before the checks that follow the block.
        fxtest::NoCurrentContext none;
        texture.reset();
        program.release();
    }
    EXPECT_TRUE(glIsTexture(textureName)) << "deleted with no context current";
    EXPECT_TRUE(glIsProgram(programName)) << "deleted with no context current";
    // The live counts fall although the GL objects still exist: they count what the wrappers own,
    // not what the context holds.
    EXPECT_EQ(ffglex::liveGlObjects(GlKind::Texture), textures);
    EXPECT_EQ(ffglex::liveGlObjects(GlKind::Program), programs);
    EXPECT_EQ(ffglex::cachedProgramCount(), cached);
    // No wrapper owns these two names any more, so the test deletes them itself, now that their
    // own context is current.
    glDeleteTextures(1, &textureName);
    glDeleteProgram(programName);

    ffglex::Texture mine = boundTexture();
    const GLuint mineName = mine.id();
    {
        // `theirs` is declared after this, so its textures are destroyed first, while the context
        // that made them is still current.
        fxtest::OtherContext other;
        ASSERT_TRUE(other.current());
        // Names in the other context up to the one this context's texture has.
        std::vector<ffglex::Texture> theirs;
        while (theirs.empty() || theirs.back().id() < mineName) theirs.push_back(boundTexture());
        // The loop relies on the other context handing out names in rising order without gaps: if
        // mineName is 3, its third texture ends the loop. Should a driver skip the name, the test
        // stops here instead of checking a texture that does not exist.
        ASSERT_EQ(theirs.back().id(), mineName);
        // Both contexts now have a texture of this name. A delete call here would hit the other
        // context's one, which the next line would notice.
        mine.reset();
        EXPECT_TRUE(glIsTexture(mineName)) << "the other context's texture of the same name was deleted";
    }
    EXPECT_TRUE(glIsTexture(mineName)) << "deleted from another context";
    glDeleteTextures(1, &mineName);
    // `mine` and all of `theirs` are gone from the count, whether their names were deleted or just
    // forgotten.
    EXPECT_EQ(ffglex::liveGlObjects(GlKind::Texture), textures);
}

TEST_F(ProgramTest, CompileErrorsAreLoggedWithTheirStagePrefix) {
    const std::string brokenFragment = "#version 410 core\nout vec4 fragColor;\nvoid main() { fragColor = nope; }\n";
    const std::string brokenVertex = "#version 410 core\nvoid main() { gl_Position = nope; }\n";
    const std::string unlinkable =  // declares and uses a function it never defines
        "#version 410 core\nout vec4 fragColor;\nvec4 missing();\nvoid main() { fragColor = missing(); }\n";
    // A link failure belongs to neither stage, and is expected under the fragment prefix. Its two
    // shaders are valid one by one up to the missing function body.
    const struct {
        const char* name;
        std::string vertex;
        std::string fragment;
        const char* prefix;
    } cases[] = {
        {"fragment", fxtest::passThroughVertexShader(), brokenFragment, "Fragment Shader error: "},
        {"vertex", brokenVertex, kUvFragment, "Vertex Shader error: "},
        {"link", fxtest::passThroughVertexShader(), unlinkable, "Fragment Shader error: "},
    };
    for (const auto& c : cases) {
        ffglex::Program program;
        // The capture surrounds compile() alone, so nothing else mixes into the text. EXPECT_FALSE
        // does not leave the loop, so each capture is closed before the next begins; googletest
        // allows one at a time.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(program.compile(c.vertex, c.fragment)) << c.name;
        const std::string printed = testing::internal::GetCapturedStdout();
        // Searching backwards from position 0 can match nowhere but at the start, so this is a
        // starts-with test; any other text gives npos.
        EXPECT_EQ(printed.rfind(c.prefix, 0), 0u) << c.name << ": " << printed;
        // Needs at least two characters after the prefix, so a lone newline does not pass for a
        // log.
        EXPECT_GT(printed.size(), std::string(c.prefix).size() + 1) << c.name << ": the driver's log follows";
        EXPECT_FALSE(program.valid());
    }
}

TEST_F(RenderTargetTest, CreatesEachFormatAndRefusesEmptySizes) {
    const struct {
        GLenum format;
        int width, height;
        bool ok;
    } cases[] = {
        {GL_RGBA8, 16, 9, true}, {GL_RGBA16F, 480, 16, true}, {GL_RGBA32F, 96, 1, true},
        {GL_RGBA8, 0, 9, false}, {GL_RGBA16F, 16, -1, false},
    };
    // A refused create() must not leave a texture or framebuffer behind either, so the counts are
    // compared once all cases have run.
    const int texturesBefore = ffglex::liveGlObjects(ffglex::GlKind::Texture);
    const int framebuffersBefore = ffglex::liveGlObjects(ffglex::GlKind::Framebuffer);
    for (const auto& c : cases) {
        ffglex::RenderTarget target;
        EXPECT_EQ(target.create(c.width, c.height, c.format), c.ok) << c.width << "x" << c.height;
        EXPECT_EQ(target.valid(), c.ok);
        // A refused target has no texture to query, so the checks below would ask about nothing.
        if (!c.ok) continue;
        EXPECT_EQ(target.width(), c.width);
        EXPECT_EQ(target.height(), c.height);
        EXPECT_EQ(target.internalFormat(), c.format);
        GLint format = 0, filter = 0, wrap = 0;
        // The queries below read whatever is bound to the active unit. Declared after `target`,
        // the binding also ends before the texture is deleted.
        ffglex::Scoped2DTextureBinding bound(target.texture());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        EXPECT_EQ(GLenum(format), c.format);
        EXPECT_EQ(filter, GL_LINEAR);
        EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    }
    EXPECT_EQ(ffglex::liveGlObjects(ffglex::GlKind::Texture), texturesBefore);
    EXPECT_EQ(ffglex::liveGlObjects(ffglex::GlKind::Framebuffer), framebuffersBefore);
}

TEST_F(ScopedBindingTest, FramebufferBindingRestoresSeparateDrawAndReadBindings) {
    ffglex::RenderTarget drawTarget, readTarget, inner;
    ASSERT_TRUE(drawTarget.create(4, 4, GL_RGBA8));
    ASSERT_TRUE(readTarget.create(4, 4, GL_RGBA8));
    ASSERT_TRUE(inner.create(4, 4, GL_RGBA8));
    // Draw and read get different framebuffers on purpose: saving just one of them and restoring
    // it through GL_FRAMEBUFFER would put the same name on both points and fail one of the last
    // checks.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawTarget.framebuffer());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readTarget.framebuffer());
    {
        ffglex::ScopedFBOBinding bound(inner.framebuffer());
        EXPECT_EQ(GLuint(integer(GL_DRAW_FRAMEBUFFER_BINDING)), inner.framebuffer());
        EXPECT_EQ(GLuint(integer(GL_READ_FRAMEBUFFER_BINDING)), inner.framebuffer());
    }
    EXPECT_EQ(GLuint(integer(GL_DRAW_FRAMEBUFFER_BINDING)), drawTarget.framebuffer());
    EXPECT_EQ(GLuint(integer(GL_READ_FRAMEBUFFER_BINDING)), readTarget.framebuffer());
    // GL_FRAMEBUFFER sets both points, so neither still refers to a target when the three are
    // destroyed.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(ScopedBindingTest, TextureProgramAndVertexArrayBindingsReturnToZero) {
    ffglex::Texture texture = ffglex::Texture::create();
    ffglex::Program program;
    ASSERT_TRUE(program.compile(fxtest::passThroughVertexShader(), kUvFragment));
    ffglex::Quad quad;
    // The quad is never drawn here. Creating it must leave no vertex array or array buffer bound,
    // which the last two checks test.
    ASSERT_TRUE(quad.create());
    {
        ffglex::ScopedShaderBinding shader(program.id());
        // A unit other than 0 shows whether the active unit is restored as well as the texture.
        ffglex::Scoped2DTextureBinding onFive(texture.id(), 5);
        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE5);
        EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), texture.id());
        EXPECT_EQ(GLuint(integer(GL_CURRENT_PROGRAM)), program.id());
    }
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    // GL_TEXTURE_BINDING_2D answers for the active unit, so unit 5 has to be selected to see that
    // it was emptied, and unit 0 selected again afterwards.
    glActiveTexture(GL_TEXTURE5);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), 0);
    EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), 0);
}

// A host's viewport is rarely the target's: every pass draws at its target's size and
// hands the viewport back, nested or not.
TEST_F(ScopedBindingTest, ViewportsComeBackInnermostFirstAndAPassGivesTheCallersBack) {
    // Four different numbers, unlike any box set below, so a mixed-up or missing restore cannot
    // look right.
    const std::vector<GLint> host{3, 5, 7, 9};
    glViewport(host[0], host[1], host[2], host[3]);
    {
        ffglex::ScopedViewport outer(0, 0, 16, 8);
        {
            ffglex::ScopedViewport inner(1, 2, 4, 4);
            EXPECT_EQ(viewport(), (std::vector<GLint>{1, 2, 4, 4}));
        }
        EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 16, 8}));
    }
    EXPECT_EQ(viewport(), host);

    ffglex::RenderTarget target;
    ASSERT_TRUE(target.create(4, 2, GL_RGBA8));
    ffglex::Program program;
    ASSERT_TRUE(program.compile(fxtest::passThroughVertexShader(), kUvFragment));
    program.setFloat("scale", 1.0f);
    ffglex::Quad quad;
    ASSERT_TRUE(quad.create());
    ffglex::drawPass(target, program, quad, {});
    EXPECT_EQ(viewport(), host);
    // The pass drew over the whole 4 x 2 target, not the host's box: the last texel has
    // uv (7/8, 3/4).
    const std::vector<float> texels = fxtest::readTexture(target.texture(), 4, 2);
    // Texel (3, 1) of a 4-wide image is number 1 * 4 + 3 = 7. The target stores 8 bits, so 7/8
    // becomes 223/255, about 0.8745, and one step of 1/255 is allowed. With the host's box, which
    // starts at (3, 5), nothing would land in the target.
    EXPECT_NEAR(texels[7 * 4 + 0], 7.0f / 8.0f, 1.0f / 255.0f);
    EXPECT_NEAR(texels[7 * 4 + 1], 3.0f / 4.0f, 1.0f / 255.0f);
}

TEST_F(ProgramTest, GlEntryPointsLoadOncePerProcess) {
    // Loading may already have happened before this test; the calls must still return true, and
    // the count for the whole process must stay at 1.
    EXPECT_TRUE(ffglex::loadGlEntryPointsOnce());
    EXPECT_TRUE(ffglex::loadGlEntryPointsOnce());
    EXPECT_EQ(ffglex::glewInitCalls(), 1);
    EXPECT_TRUE(ffglex::requiredEntryPointsPresent());
}

TEST_F(MultiTargetPassTest, EachOutputFillsItsTargetAndMismatchedTargetsDrawNothing) {
    const int w = 5, h = 3;
    ffglex::RenderTarget targets[3], small, empty;
    // Float targets hold the small whole numbers of the shader exactly, so the comparison at the
    // end needs no tolerance.
    for (ffglex::RenderTarget& target : targets) ASSERT_TRUE(target.create(w, h, GL_RGBA32F));
    ASSERT_TRUE(small.create(w, h - 1, GL_RGBA32F));
    ffglex::Program program;
    ASSERT_TRUE(program.compile(fxtest::passThroughVertexShader(), kOutputsFragment));
    ffglex::Quad quad;
    ASSERT_TRUE(quad.create());
    // One pass object serves all the draws, so an attachment or draw buffer left over from the
    // three-target draw would show in the two-target one.
    ffglex::MultiTargetPass pass;
    const GLint hostFramebuffer = integer(GL_DRAW_FRAMEBUFFER_BINDING);

    // Three targets, then two with the same pass (fewer draw buffers), then refusals.
    program.setFloat("tag", 0.0f);
    ASSERT_TRUE(pass.draw({targets[0], targets[1], targets[2]}, program, quad, {}));
    program.setFloat("tag", 1.0f);
    // The order is swapped: out0 goes to targets[1] and out1 to targets[0]. out2 has nowhere to
    // go, so targets[2] must keep what the first draw wrote.
    ASSERT_TRUE(pass.draw({targets[1], targets[0]}, program, quad, {}));
    program.setFloat("tag", 2.0f);
    // The refused draws run while this array is initialised, in the order written. They carry tag
    // 2, so a texel they did touch would have alpha 3 and fail the comparison below.
    const struct {
        const char* what;
        bool drawn;
    } refusals[] = {
        {"a target of another size", pass.draw({targets[0], small}, program, quad, {})},
        {"an empty target", pass.draw({targets[0], empty}, program, quad, {})},
        {"no target", pass.draw({}, program, quad, {})},
    };
    for (const auto& refusal : refusals) EXPECT_FALSE(refusal.drawn) << refusal.what;
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), hostFramebuffer);

    // Target t was last written by output `output[t]` of the draw tagged `tag[t]`.
    const float output[3] = {1, 0, 2}, tag[3] = {1, 1, 0};
    for (int t = 0; t < 3; ++t) {
        const std::vector<float> texels = fxtest::readTexture(targets[t].texture(), w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float* texel = &texels[size_t((y * w + x) * 4)];
                EXPECT_EQ(std::vector<float>(texel, texel + 4),
                          (std::vector<float>{float(x), float(y), output[t], 1.0f + tag[t]}))
                    << "target " << t << " at " << x << "," << y;
            }
    }
}
