// The debris programs and targets: the four programs built together, a failed build
// released and not retried until release; the ten state and atlas targets made once,
// cleared, kept across output sizes and freed on release.
#include "debris/debris_system.h"
#include "ffgl/gl_objects.h"
#include "ffgl/scoped_bindings.h"
#include "support/gl_test.h"
#include "support/glslang.h"
#include "test_analysis_support.h"

#include <embedded_shaders.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fx::debris::DebrisSystem;

class DebrisResourcesTest : public fxtest::analysis::AnalysisGlTest {};

TEST(DebrisGlslang, EveryDebrisShaderPassesTheReferenceCompiler) {
    if (!fxtest::glslangAvailable()) GTEST_SKIP() << "glslangValidator not found (Debian package glslang-tools)";
    const struct {
        const char* name;
        const char* text;
    } shaders[] = {
        {"debris_simulation", fx::glsl::debris_simulation},
        {"debris_atlas", fx::glsl::debris_atlas},
        {"debris_render", fx::glsl::debris_render},
        {"debris_reach", fx::glsl::debris_reach},
    };
    for (const auto& shader : shaders) {
        EXPECT_EQ(std::string(shader.text).rfind("#version 410 core\n", 0), 0u) << shader.name;
        const fxtest::GlslangResult result = fxtest::validateWithGlslang(shader.text, fxtest::GlslStage::Fragment);
        EXPECT_TRUE(result.ran) << shader.name;
        EXPECT_TRUE(result.ok) << shader.name << ":\n" << result.log;
    }
}

// Builds the programs while catching what the compiler reports on standard output.
bool ensureCapturing(DebrisSystem& system, std::string* log) {
    testing::internal::CaptureStdout();
    const bool ok = system.ensurePrograms(0);
    *log = testing::internal::GetCapturedStdout();
    return ok;
}

TEST_F(DebrisResourcesTest, TheFourProgramsBuildTogether) {
    DebrisSystem system;
    ASSERT_TRUE(system.ensurePrograms(0));
    EXPECT_TRUE(system.programs().valid(0));
    EXPECT_FALSE(system.programs().failed());
    system.release();
    EXPECT_FALSE(system.programs().valid(0));
}

TEST_F(DebrisResourcesTest, AFailedBuildReleasesAllFourAndIsNotRetriedUntilRelease) {
    // Variants of the first two texts, so the cache holds nothing for them yet.
    const std::string simulation = std::string(fx::glsl::debris_simulation) + "\n// variant\n";
    const std::string atlas = std::string(fx::glsl::debris_atlas) + "\n// variant\n";
    const std::string broken = "#version 410 core\nout vec4 fragColor;\nvoid main() { fragColor = nonsense; }\n";
    const int programsBefore = ffglex::cachedProgramCount();
    DebrisSystem system({simulation.c_str(), atlas.c_str(), broken.c_str(), fx::glsl::debris_reach});

    std::string log;
    EXPECT_FALSE(ensureCapturing(system, &log));
    EXPECT_NE(log.find("Fragment Shader error: "), std::string::npos) << log;
    EXPECT_TRUE(system.programs().failed());
    EXPECT_FALSE(system.programs().valid(0));
    EXPECT_EQ(ffglex::cachedProgramCount(), programsBefore) << "the good programs are released too";

    EXPECT_FALSE(ensureCapturing(system, &log));
    EXPECT_EQ(log, "") << "no second attempt";

    // Without programs the step draws nothing, even with its targets in place.
    ASSERT_TRUE(system.ensureTargets(16, 16));
    ffglex::RenderTarget output;
    ASSERT_TRUE(output.create(16, 16, GL_RGBA32F));
    {
        ffglex::ScopedFBOBinding bound(output.framebuffer());
        glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        fx::debris::DebrisFrame frame;
        frame.viewportWidth = frame.viewportHeight = 16;
        system.run(frame, quad_);
    }
    const std::vector<float> texels = fxtest::readTexture(output.texture(), 16, 16);
    EXPECT_EQ(texels[0], 0.25f);
    EXPECT_EQ(texels[3], 1.0f);

    system.release();
    EXPECT_FALSE(system.programs().failed());
    EXPECT_FALSE(ensureCapturing(system, &log));
    EXPECT_NE(log.find("Fragment Shader error: "), std::string::npos) << "tried again after release";
    system.release();
}

TEST_F(DebrisResourcesTest, TargetsAreMadeOnceClearedAndKeptAcrossSizes) {
    const int texturesBefore = ffglex::liveGlObjects(ffglex::GlKind::Texture);
    const int framebuffersBefore = ffglex::liveGlObjects(ffglex::GlKind::Framebuffer);
    DebrisSystem system;
    EXPECT_FALSE(system.ensureTargets(0, 54));
    EXPECT_FALSE(system.ensureTargets(96, -1));
    EXPECT_FALSE(system.targets().valid());

    ASSERT_TRUE(system.ensureTargets(96, 54));
    EXPECT_EQ(system.debrisWidth(), 96);
    EXPECT_EQ(system.debrisHeight(), 54);
    EXPECT_EQ(ffglex::liveGlObjects(ffglex::GlKind::Texture), texturesBefore + 10);
    EXPECT_EQ(ffglex::liveGlObjects(ffglex::GlKind::Framebuffer), framebuffersBefore + 10);
    const fx::debris::DebrisTargets& targets = system.targets();
    for (int k = 0; k < 4; ++k) {
        for (const ffglex::RenderTarget* t : {&targets.newestState(k), &targets.olderState(k)}) {
            EXPECT_EQ(t->width(), 96);
            EXPECT_EQ(t->height(), 1);
            EXPECT_EQ(t->internalFormat(), static_cast<GLenum>(GL_RGBA32F));
            for (float v : fxtest::readTexture(t->texture(), 96, 1)) ASSERT_EQ(v, 0.0f) << "cleared";
        }
    }
    for (const ffglex::RenderTarget* t : {&targets.newestAtlas(), &targets.olderAtlas()}) {
        EXPECT_EQ(t->width(), 384);
        EXPECT_EQ(t->height(), 256);
        EXPECT_EQ(t->internalFormat(), static_cast<GLenum>(GL_RGBA8));
        for (float v : fxtest::readTexture(t->texture(), 384, 256)) ASSERT_EQ(v, 0.0f) << "cleared";
    }

    // Pieces in flight survive a new output size: nothing is made or cleared again.
    const std::vector<float> inFlight(96 * 4, 0.5f);
    {
        ffglex::Scoped2DTextureBinding bound(targets.newestState(0).texture());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 96, 1, GL_RGBA, GL_FLOAT, inFlight.data());
    }
    const GLuint texture = targets.newestState(0).texture();
    ASSERT_TRUE(system.ensureTargets(48, 27));
    EXPECT_EQ(system.debrisWidth(), 48);
    EXPECT_EQ(system.debrisHeight(), 27);
    EXPECT_EQ(targets.newestState(0).texture(), texture);
    EXPECT_EQ(fxtest::readTexture(texture, 96, 1), inFlight);

    system.release();
    EXPECT_FALSE(system.targets().valid());
    EXPECT_EQ(system.debrisWidth(), 0);
    EXPECT_EQ(ffglex::liveGlObjects(ffglex::GlKind::Texture), texturesBefore);
    EXPECT_EQ(ffglex::liveGlObjects(ffglex::GlKind::Framebuffer), framebuffersBefore);
}

// The composite's tile reach: one RGBA32UI texel per 16 x 16 tile of the viewport, a
// partial tile counted whole, remade only when the viewport's tiles change.
TEST_F(DebrisResourcesTest, TheReachTargetCoversTheViewportInTiles) {
    const int texturesBefore = ffglex::liveGlObjects(ffglex::GlKind::Texture);
    fx::debris::DebrisTargets targets;
    EXPECT_FALSE(targets.ensureReach(0, 40));
    const struct {
        int width, height, tilesX, tilesY;
    } cases[] = {{100, 40, 7, 3}, {112, 48, 7, 3}, {96, 54, 6, 4}, {1, 1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_TRUE(targets.ensureReach(c.width, c.height));
        EXPECT_EQ(targets.reach().width(), c.tilesX);
        EXPECT_EQ(targets.reach().height(), c.tilesY);
        EXPECT_EQ(targets.reach().internalFormat(), static_cast<GLenum>(GL_RGBA32UI));
        EXPECT_EQ(ffglex::liveGlObjects(ffglex::GlKind::Texture), texturesBefore + 1);
    }
    const GLuint texture = targets.reach().texture();
    ASSERT_TRUE(targets.ensureReach(15, 9));
    EXPECT_EQ(targets.reach().texture(), texture) << "the same tiles: kept";
    targets.release();
    EXPECT_FALSE(targets.reach().valid());
    EXPECT_EQ(ffglex::liveGlObjects(ffglex::GlKind::Texture), texturesBefore);
}

TEST_F(DebrisResourcesTest, TheStepFlipsTheSharedIndexAndReleaseKeepsIt) {
    DebrisSystem system;
    ASSERT_TRUE(system.ensurePrograms(0));
    ASSERT_TRUE(system.ensureTargets(16, 16));
    ffglex::RenderTarget output, picture;
    ASSERT_TRUE(output.create(16, 16, GL_RGBA8));
    ASSERT_TRUE(picture.create(16, 16, GL_RGBA8));
    fx::debris::DebrisFrame frame;
    frame.fxTex = picture.texture();
    frame.viewportWidth = frame.viewportHeight = 16;
    const int before = system.targets().index();
    {
        ffglex::ScopedFBOBinding bound(output.framebuffer());
        system.run(frame, quad_);
    }
    EXPECT_EQ(system.targets().index(), 1 - before);
    system.release();
    EXPECT_EQ(system.targets().index(), 1 - before);
}

}  // namespace
