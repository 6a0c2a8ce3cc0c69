// The framework's debris stage: readying debris takes the effect-picture target from the
// shared cache at the scaled size and keeps the pieces across sizes; the "debris" group
// advances the particle clock, picks the material row ("Auto" is the effect's) and
// feeds the motion field only when the effect keeps one.
#include "framework/debris_stage.h"
#include "ffgl/scoped_bindings.h"
#include "test_analysis_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using fxtest::analysis::Image;
using fxtest::analysis::Rgba;

constexpr fx::Size kField{32, 18};

class DebrisStageTest : public fxtest::analysis::AnalysisGlTest {
protected:
    void TearDown() override {
        stage_.release();
        targets_.release();
        AnalysisGlTest::TearDown();
    }

    // Fields of a performer moving right across the whole frame, outline band in the middle.
    void fillFields(bool motion) {
        bool recreated = false;
        ASSERT_TRUE(targets_.allocateFields(kField, motion, false, &recreated));
        Image mask(kField.width, kField.height), phys(kField.width, kField.height, Rgba{0.3f, 0.0f, 0.0f, 0.0f});
        for (int y = 0; y < kField.height; ++y)
            for (int x = 0; x < kField.width; ++x) mask.set(x, y, {1, 1, (x + 0.5f) / kField.width, 0});
        upload(targets_.maskField.newest(), mask);
        upload(targets_.physField.newest(), phys);
        if (motion) upload(targets_.motionField.newest(), Image(kField.width, kField.height));  // nothing moves there
    }
    static void upload(const ffglex::RenderTarget& target, const Image& image) {
        ffglex::Scoped2DTextureBinding bound(target.texture());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_FLOAT, image.texels.data());
    }
    void fillPicture() {
        ffglex::ScopedFBOBinding bound(targets_.fxTex.target()->framebuffer());
        glClearColor(0.5f, 0.4f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // A frame with the default settings, for readying.
    fx::FrameContext plainFrame() { return {plainConfig_, plainParams_, plainValues_, targets_, quad_}; }

    fx::DebrisStage stage_;
    fx::FrameTargets targets_;
    fx::FXConfig plainConfig_;
    fx::FrameParams plainParams_;
    fx::FrameValues plainValues_;
};

TEST_F(DebrisStageTest, ReadyHoldsThePictureAtTheScaledSizeAndKeepsThePieces) {
    const void* context = fxtest::sharedContextKey();
    EXPECT_FALSE(stage_.ready(plainFrame(), {0, 0}, targets_));
    EXPECT_FALSE(targets_.fxTex.held());

    ASSERT_TRUE(stage_.ready(plainFrame(), {48, 27}, targets_));
    ASSERT_TRUE(targets_.fxTex.held());
    EXPECT_EQ(targets_.fxTex.target()->width(), 48);
    EXPECT_EQ(targets_.fxTex.target()->height(), 27);
    EXPECT_EQ(fx::sharedTargetReferences(context, 48, 27), 1);
    EXPECT_EQ(stage_.system().debrisWidth(), 48);
    const GLuint state = stage_.system().targets().newestState(1).texture();

    ASSERT_TRUE(stage_.ready(plainFrame(), {96, 54}, targets_));
    EXPECT_EQ(targets_.fxTex.target()->width(), 96);
    EXPECT_EQ(fx::sharedTargetReferences(context, 48, 27), 0);
    EXPECT_EQ(fx::sharedTargetReferences(context, 96, 54), 1);
    EXPECT_EQ(stage_.system().targets().newestState(1).texture(), state) << "the pieces stay in flight";
}

TEST_F(DebrisStageTest, TheGroupAdvancesTheParticleClockAndUsesTheEffectsAutoMaterial) {
    fillFields(false);
    ASSERT_TRUE(stage_.ready(plainFrame(), {96, 54}, targets_));
    fillPicture();
    fx::FXConfig config;
    config.autoMaterial = 7;  // Sparks
    fx::FrameParams params;
    params.material = {true, 1.0f};  // "Auto"
    params.debris = {true, 1.0f};
    fx::FrameValues frame;
    frame.entry = {0, 0, 96, 54};
    ffglex::RenderTarget output;
    ASSERT_TRUE(output.create(96, 54, GL_RGBA8));
    {
        ffglex::ScopedFBOBinding bound(output.framebuffer());
        stage_.run({config, params, frame, targets_, quad_}, 0.25f);
        stage_.run({config, params, frame, targets_, quad_}, 0.5f);
    }
    EXPECT_EQ(stage_.particleTime().frames(), 2u);
    EXPECT_FLOAT_EQ(stage_.particleTime().ptime(), 0.75f);

    // A fresh start in the first frame: every piece that spawned got the Sparks gravity.
    fx::DebrisStage fresh;
    ASSERT_TRUE(fresh.ready(plainFrame(), {96, 54}, targets_));
    {
        ffglex::ScopedFBOBinding bound(output.framebuffer());
        fresh.run({config, params, frame, targets_, quad_}, 1.0f / 60.0f);
    }
    const std::vector<float> s1 = fxtest::readTexture(fresh.system().targets().newestState(1).texture(), 96, 1);
    const std::vector<float> s2 = fxtest::readTexture(fresh.system().targets().newestState(2).texture(), 96, 1);
    int spawned = 0;
    for (int i = 0; i < 96; ++i) {
        if (s2[size_t(4 * i + 2)] != 1.0f) continue;
        ++spawned;
        EXPECT_GE(s1[size_t(4 * i + 1)], 2.2f * 0.8f - 1e-5f) << i;
        EXPECT_LE(s1[size_t(4 * i + 1)], 2.2f * 1.2f + 1e-5f) << i;
    }
    EXPECT_GT(spawned, 10);
    fresh.release();
}

TEST_F(DebrisStageTest, TheMotionFieldGatesSpawningOnlyWhenTheEffectKeepsOne) {
    for (const bool motion : {true, false}) {
        SCOPED_TRACE(motion ? "motion flag on, nothing moving in the motion field" : "motion flag off");
        fx::DebrisStage stage;
        fillFields(motion);
        ASSERT_TRUE(stage.ready(plainFrame(), {96, 54}, targets_));
        fillPicture();
        fx::FXConfig config;
        config.motion = motion;
        fx::FrameParams params;
        params.material = {true, 9.0f};  // "Sparks"
        params.debris = {true, 1.0f};
        fx::FrameValues frame;
        frame.entry = {0, 0, 96, 54};
        ffglex::RenderTarget output;
        ASSERT_TRUE(output.create(96, 54, GL_RGBA8));
        {
            ffglex::ScopedFBOBinding bound(output.framebuffer());
            stage.run({config, params, frame, targets_, quad_}, 1.0f / 60.0f);
        }
        const std::vector<float> s2 = fxtest::readTexture(stage.system().targets().newestState(2).texture(), 96, 1);
        int spawned = 0;
        for (int i = 0; i < 96; ++i) spawned += s2[size_t(4 * i + 2)] == 1.0f;
        if (motion)
            EXPECT_EQ(spawned, 0);
        else
            EXPECT_GT(spawned, 10);
        stage.release();
    }
}

}  // namespace
