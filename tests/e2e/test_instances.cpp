// Instances at work: several at once, in one context or two; frames without a usable
// input; and a whole host session with the GL state contract checked after every call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "e2e/plugin_fixture.h"
#include "fxhost/gl/input_texture.h"
#include "fxhost/plugin/instance.h"
#include "fxhost/plugin/description.h"
#include "fxhost/clip/sample_clip.h"

namespace {

using fxhost::Image;
using fxhost::Instance;

constexpr int kWidth = 96;
constexpr int kHeight = 54;

// Renders frame `index` of the sample clip; true when the plug-in answered success.
bool renderSampleFrame(Instance& instance, fxhost::InputTexture& input, int index, int padding = 0) {
    input.upload(fxhost::performerFrame(instance.width(), instance.height(), index), padding);
    const double time = index / 30.0;
    return instance.setTime(time) && instance.setBeat(120, static_cast<float>(index % 60) / 60.0f) &&
           instance.process(input);
}

bool hasColourDifferentFrom(const Image& image, const Image& other) { return image.rgba != other.rgba; }

class InstanceTest : public fxtest::PluginTest {
protected:
    void SetUp() override { ASSERT_TRUE(host_.initialise()); }
    void TearDown() override {
        host_.deinitialise();
        PluginTest::TearDown();
    }
};

TEST_F(InstanceTest, TwoInstancesInOneContextBothWork) {
    Instance a(host_, kWidth, kHeight);
    Instance b(host_, 64, 36);
    EXPECT_NE(a.handle(), b.handle());
    fxhost::InputTexture inputA, inputB;
    for (int frame = 0; frame < 3; ++frame) {
        // Interleaved, as a host drawing two layers does.
        a.clearOutput({0, 0, 0, 0});
        b.clearOutput({0, 0, 0, 0});
        const Image clearedA = a.readOutput(), clearedB = b.readOutput();
        EXPECT_TRUE(renderSampleFrame(a, inputA, frame));
        EXPECT_TRUE(renderSampleFrame(b, inputB, frame + 10));
        EXPECT_TRUE(hasColourDifferentFrom(a.readOutput(), clearedA));
        EXPECT_TRUE(hasColourDifferentFrom(b.readOutput(), clearedB));
    }
}

// Instances in one context share their large work tables; each frame must still be the
// frame the instance draws alone, whatever the other drew in between: a wide and a tall
// one interleaved against the wide one alone, on the host's clock so that frames repeat.
class SharedContextTest : public InstanceTest {
protected:
    static void SetUpTestSuite() { setenv("FX_DEMO_CLOCK", "1", 1); }
    static void TearDownTestSuite() { unsetenv("FX_DEMO_CLOCK"); }
};

TEST_F(SharedContextTest, InstancesSharingAContextDrawWhatEachDrawsAlone) {
    constexpr int kFrames = 4;
    std::vector<Image> alone;
    {
        Instance solo(host_, kWidth, kHeight);
        fxhost::InputTexture input;
        for (int frame = 0; frame < kFrames; ++frame) {
            ASSERT_TRUE(renderSampleFrame(solo, input, frame));
            alone.push_back(solo.readOutput());
        }
    }
    Instance wide(host_, kWidth, kHeight);
    Instance tall(host_, kHeight, kWidth);
    fxhost::InputTexture inputWide, inputTall;
    for (int frame = 0; frame < kFrames; ++frame) {
        ASSERT_TRUE(renderSampleFrame(tall, inputTall, frame + 7));
        ASSERT_TRUE(renderSampleFrame(wide, inputWide, frame));
        EXPECT_TRUE(wide.readOutput().rgba == alone[size_t(frame)].rgba) << "frame " << frame;
        ASSERT_TRUE(renderSampleFrame(tall, inputTall, frame + 20));
    }
}

TEST_F(InstanceTest, InstancesInTwoContextsBothWork) {
    const auto otherContext = fxtest::debugContext();
    fxhost::Host otherHost(plugin_, *otherContext);
    {
        Instance a(host_, kWidth, kHeight);
        Instance b(otherHost, kWidth, kHeight);
        // Each input texture lives in its instance's context and is released there.
        auto inputA = std::make_unique<fxhost::InputTexture>();
        auto inputB = std::make_unique<fxhost::InputTexture>();
        a.clearOutput({0, 0, 0, 0});
        b.clearOutput({0, 0, 0, 0});
        const Image cleared = a.readOutput();
        for (int frame = 0; frame < 3; ++frame) {
            context_->makeCurrent();
            EXPECT_TRUE(renderSampleFrame(a, *inputA, frame));
            otherContext->makeCurrent();
            EXPECT_TRUE(renderSampleFrame(b, *inputB, frame));
        }
        EXPECT_TRUE(hasColourDifferentFrom(a.readOutput(), cleared));
        inputA.reset();
        EXPECT_TRUE(hasColourDifferentFrom(b.readOutput(), cleared));
        inputB.reset();
    }
    for (const fxhost::GlStateViolation& v : otherHost.violations()) ADD_FAILURE() << describeViolation(v);
}

TEST_F(InstanceTest, FrameWithoutUsableInputFailsAndLeavesTheOutputAlone) {
    Instance instance(host_, kWidth, kHeight);
    fxhost::InputTexture input;
    input.upload(fxhost::performerFrame(kWidth, kHeight, 0));
    FFGLTextureStruct texture = input.record();
    FFGLTextureStruct empty{0, 0, 0, 0, input.record().Handle};
    FFGLTextureStruct* valid[] = {&texture};
    FFGLTextureStruct* nullEntry[] = {nullptr};
    FFGLTextureStruct* zeroSized[] = {&empty};
    const GLuint output = instance.outputFramebuffer();
    const struct {
        const char* name;
        ProcessOpenGLStruct frame;
    } cases[] = {
        {"no inputs", {0, nullptr, output}},
        {"no inputs but an array", {0, valid, output}},
        {"null input array", {1, nullptr, output}},
        {"null input entry", {1, nullEntry, output}},
        {"zero-sized input", {1, zeroSized, output}},
    };
    ASSERT_TRUE(instance.process(input)) << "a good frame first, so the instance has state";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        instance.clearOutput({0.2f, 0.4f, 0.6f, 0.8f});
        EXPECT_FALSE(instance.process(c.frame));
        const Image out = instance.readOutput();
        for (size_t i = 0; i < out.rgba.size(); i += 4) {
            ASSERT_EQ(out.rgba[i + 0], 51) << "pixel " << i / 4;
            ASSERT_EQ(out.rgba[i + 1], 102) << "pixel " << i / 4;
            ASSERT_EQ(out.rgba[i + 2], 153) << "pixel " << i / 4;
            ASSERT_EQ(out.rgba[i + 3], 204) << "pixel " << i / 4;
        }
    }
}

// A host's whole life with the plug-in: every call is checked by the host for the GL
// state contract (the fixture fails the test on any violation).
TEST_F(InstanceTest, GlStateContractHoldsThroughASession) {
    fxhost::PluginDescription description = fxhost::queryDescription(host_);
    {
        Instance instance(host_, kWidth, kHeight);
        fxhost::queryDisplayNames(host_, instance.handle(), description);
        const SetHostinfoStruct hostInfo{"fxhost", "1.0"};
        instance.call(ffgl::kSetHostInfo, ffgl::mixedPointer(&hostInfo));
        instance.call(ffgl::kConnect);
        EXPECT_EQ(instance.call(ffgl::kGetInputStatus, ffgl::mixedUInt(0)).UIntValue, 1u);
        for (const fxhost::ParameterInfo& p : description.parameters) {
            EXPECT_TRUE(instance.setParameter(p.index, p.defaultValue)) << p.name;
            EXPECT_EQ(instance.call(ffgl::kGetParameter, ffgl::mixedUInt(p.index)).UIntValue, ffgl::floatToBits(p.defaultValue))
                << p.name;
            EXPECT_NE(instance.call(ffgl::kGetParameterDisplay, ffgl::mixedUInt(p.index)).PointerValue, nullptr)
                << p.name;
        }
        fxhost::InputTexture input;
        for (int frame = 0; frame < 30; ++frame) EXPECT_TRUE(renderSampleFrame(instance, input, frame, 3)) << frame;
        EXPECT_TRUE(instance.resize(64, 36));
        for (int frame = 30; frame < 35; ++frame) EXPECT_TRUE(renderSampleFrame(instance, input, frame, 3)) << frame;
        instance.call(ffgl::kDisconnect);
    }
    EXPECT_TRUE(host_.violations().empty());
}

}  // namespace
