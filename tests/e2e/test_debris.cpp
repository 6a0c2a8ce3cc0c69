// Debris through plugMain: off means exactly the output without debris; on, pieces show
// over a moving performer, "Auto" draws exactly what "Sparks" draws, pieces survive a
// pause and a resize, and at half render scale the composite fills the viewport with
// the half-size picture enlarged. With "Mix" at 0 the effect picture is the input itself,
// so instances made at different wall-clock times draw the same frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "e2e/plugin_fixture.h"
#include "fxhost/clip/renderer.h"
#include "fxhost/gl/input_texture.h"
#include "fxhost/plugin/instance.h"
#include "fxhost/plugin/description.h"
#include "fxhost/clip/sample_clip.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace {

using fxhost::Image;
using fxhost::Instance;

constexpr int kWidth = 96;
constexpr int kHeight = 54;
constexpr float kNone = 0, kAuto = 1, kSparks = 9;  // "Material" option indices
constexpr float kHalfScale = 3;                      // "Render_Scale" "50%"

struct Setting {
    const char* name;
    float value;
};

class DebrisTest : public fxtest::PluginTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_.initialise());
        description_ = fxhost::queryDescription(host_);
    }
    void TearDown() override {
        instances_.clear();
        host_.deinitialise();
        PluginTest::TearDown();
    }

    Instance& make(std::initializer_list<Setting> settings) {
        instances_.push_back(std::make_unique<Instance>(host_, kWidth, kHeight));
        Instance& instance = *instances_.back();
        EXPECT_TRUE(instance.setParameter(description_, "Mix", 0.0f));
        for (const Setting& s : settings) EXPECT_TRUE(instance.setParameter(description_, s.name, s.value)) << s.name;
        return instance;
    }

    // Frame `index` of the sample clip at 30 frames per second, for each instance.
    std::vector<Image> render(const std::vector<Instance*>& instances, int index) {
        std::vector<Image> out;
        for (Instance* instance : instances) {
            input_.upload(fxhost::performerFrame(instance->width(), instance->height(), index));
            instance->clearOutput(kUnwritten);
            EXPECT_TRUE(instance->setTime(index / 30.0) && instance->process(input_)) << index;
            out.push_back(instance->readOutput());
        }
        return out;
    }

    // Colour above alpha: no frame the plug-in draws can leave this.
    static constexpr std::array<float, 4> kUnwritten = {1.0f, 0.0f, 1.0f, 0.2f};

    fxhost::PluginDescription description_;
    fxhost::InputTexture input_;
    std::vector<std::unique_ptr<Instance>> instances_;
};

bool premultipliedEverywhere(const Image& image) {
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (image.rgba[i + c] > image.rgba[i + 3]) return false;
    return true;
}

int largestDifference(const Image& a, const Image& b) {
    int largest = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) largest = std::max(largest, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return largest;
}

TEST_F(DebrisTest, OffDrawsExactlyTheOutputWithoutDebrisAndAutoIsSparks) {
    Instance& reference = make({});
    Instance& thousandth = make({{"Material", kSparks}, {"Debris", 0.001f}});
    Instance& noMaterial = make({{"Material", kNone}, {"Debris", 1.0f}});
    Instance& sparks = make({{"Material", kSparks}, {"Debris", 1.0f}});
    Instance& automatic = make({{"Material", kAuto}, {"Debris", 1.0f}});
    // Until two frames after the first sparks show.
    int framesWithPieces = 0;
    for (int frame = 0; frame < 10 && framesWithPieces < 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::vector<Image> out = render({&reference, &thousandth, &noMaterial, &sparks, &automatic}, frame);
        EXPECT_EQ(out[1].rgba, out[0].rgba) << "Debris 0.001";
        EXPECT_EQ(out[2].rgba, out[0].rgba) << "Material None";
        EXPECT_EQ(out[4].rgba, out[3].rgba) << "Auto is Sparks";
        EXPECT_TRUE(premultipliedEverywhere(out[3]));
        framesWithPieces += out[3].rgba != out[0].rgba;
    }
    EXPECT_EQ(framesWithPieces, 2) << "sparks fly off the moving performer";
}

TEST_F(DebrisTest, PiecesWaitThroughAPauseAndFlyOnAfterAResize) {
    Instance& reference = make({});
    Instance& debris = make({{"Material", kSparks}, {"Debris", 1.0f}});
    int frame = 0;
    for (; frame < 12; ++frame) {
        const std::vector<Image> out = render({&reference, &debris}, frame);
        if (out[1].rgba != out[0].rgba) break;
    }
    ASSERT_LT(frame, 12) << "no piece showed";

    // Paused: the output is the one without debris, and the pieces wait.
    ASSERT_TRUE(debris.setParameter(description_, "Debris", 0.001f));
    std::vector<Image> out = render({&reference, &debris}, ++frame);
    EXPECT_EQ(out[1].rgba, out[0].rgba);

    // Back on at a rate that hardly spawns anything, on a smaller output: the same pieces show.
    ASSERT_TRUE(debris.setParameter(description_, "Debris", 0.0011f));
    ASSERT_TRUE(reference.resize(64, 36));
    ASSERT_TRUE(debris.resize(64, 36));
    out = render({&reference, &debris}, ++frame);
    EXPECT_NE(out[1].rgba, out[0].rgba);
}

TEST_F(DebrisTest, AtHalfScaleTheCompositeEnlargesTheHalfSizePictureOverTheViewport) {
    Instance& blit = make({{"Render_Scale", kHalfScale}});
    Instance& debris = make({{"Render_Scale", kHalfScale}, {"Material", kSparks}, {"Debris", 1.0f}});
    // The first frame has no body velocity yet, so no piece: both paths show the same
    // half-size picture, enlarged.
    std::vector<Image> out = render({&blit, &debris}, 0);
    EXPECT_TRUE(premultipliedEverywhere(out[1]));
    EXPECT_LE(largestDifference(out[1], out[0]), 1);
    for (int frame = 1; frame < 3; ++frame) {
        out = render({&debris}, frame);
        EXPECT_TRUE(premultipliedEverywhere(out[0])) << "every pixel written, frame " << frame;
    }
}

// The host program shows debris with a material chosen by its label.
TEST(DebrisHostProgram, RendersWithAMaterialChosenByLabel) {
    fxtest::ScratchFolder scratch("fxhost_debris");
    for (const char* material : {"Material=Sparks", "Material=Leaf Paper"}) {
        SCOPED_TRACE(material);
        const std::filesystem::path out = scratch.path() / "out";
        const fxtest::ProgramRun r = fxtest::runProgram(
            FX_HOST_PATH, {"--plugin", FX_PLUGIN_PATH, "--frames", "3", "--size", "96x54", "--param", material,
                           "--param", "Debris=1", "--out", out.string()});
        ASSERT_TRUE(r.exited) << r.output;
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find("GL state"), std::string::npos) << r.output;
        EXPECT_TRUE(std::filesystem::exists(out / fxhost::frameFileName(2))) << r.output;
    }
}

}  // namespace
