// What the plug-in holds, counted by its own GL types and caches: nothing once the last
// instance is gone and the library de-initialised, however many instances came and
// went; per GL context its own programs and shared targets, with frames equal to those
// drawn in one context, from one thread or two. The plug-in is linked into the test so
// its counts can be read, and is called through its plugMain as a host does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "e2e/plugin_fixture.h"
#include "fxhost/gl/input_texture.h"
#include "fxhost/plugin/instance.h"
#include "fxhost/plugin/description.h"
#include "fxhost/clip/sample_clip.h"
#include "fxlinked/linked_plugin.h"

namespace {

using fxhost::Image;
using fxhost::Instance;
using fxlinked::PluginResources;

constexpr int kWidth = 64;
constexpr int kHeight = 36;

// The three output paths, by the parameters that choose them: straight into the host's
// framebuffer, drawn at half scale and enlarged, drawn offscreen with debris over it.
struct PathSettings {
    const char* name;
    float renderScale;  // option index: 1 full, 3 half
    float material;     // option index: 0 "None", 1 "Auto"
};
constexpr PathSettings kPaths[] = {{"direct", 1, 0}, {"half scale", 3, 0}, {"debris", 1, 1}};

const PathSettings& pathForFrame(int frame) { return kPaths[(frame / 2) % 3]; }

void expectNoViolations(fxhost::Host& host) {
    for (const fxhost::GlStateViolation& v : host.violations()) ADD_FAILURE() << describeViolation(v);
}

class LinkedPluginTest : public ::testing::Test {
protected:
    // Host times drive the shader clock, so two instances fed the same frames draw the
    // same pictures. Read once per process by the plug-in: set before its first frame.
    static void SetUpTestSuite() { setenv("FX_DEMO_CLOCK", "1", 1); }
    static void TearDownTestSuite() { unsetenv("FX_DEMO_CLOCK"); }

    LinkedPluginTest()
        : plugin_(&fxlinked::plugMain, "linked plug-in"), context_(fxtest::debugContext()), host_(plugin_, *context_) {}

    void SetUp() override {
        ASSERT_EQ(fxlinked::pluginResources(), PluginResources{})
            << "held before the test: " << fxlinked::describe(fxlinked::pluginResources());
        ASSERT_TRUE(host_.initialise());
        description_ = fxhost::queryDescription(host_);
    }
    void TearDown() override {
        host_.deinitialise();
        expectNoViolations(host_);
    }

    // Frame `index` of the sample clip through `path`; true when the plug-in drew it.
    bool drawFrame(Instance& instance, fxhost::InputTexture& input, int index, const PathSettings& path) {
        input.upload(fxhost::performerFrame(instance.width(), instance.height(), index));
        return instance.setParameter(description_, "Render_Scale", path.renderScale) &&
               instance.setParameter(description_, "Material", path.material) &&
               instance.setTime(index / 30.0) && instance.setBeat(120, static_cast<float>(index % 30) / 30.0f) &&
               instance.process(input);
    }

    // The clip as one instance alone in the fixture's context draws it.
    std::vector<Image> referenceClip(int frames) {
        std::vector<Image> clip;
        Instance single(host_, kWidth, kHeight);
        fxhost::InputTexture input;
        for (int frame = 0; frame < frames; ++frame) {
            EXPECT_TRUE(drawFrame(single, input, frame, pathForFrame(frame)));
            clip.push_back(single.readOutput());
        }
        return clip;
    }

    fxhost::Plugin plugin_;
    std::unique_ptr<fxhost::GlContext> context_;
    fxhost::Host host_;
    fxhost::PluginDescription description_;
};

TEST_F(LinkedPluginTest, NothingIsHeldOnceTheLastInstanceIsGoneAndTheLibraryDeinitialised) {
    {
        Instance a(host_, kWidth, kHeight);
        Instance b(host_, 48, 27);
        fxhost::InputTexture inputA, inputB;
        for (int frame = 0; frame < 6; ++frame) {
            EXPECT_TRUE(drawFrame(a, inputA, frame, pathForFrame(frame))) << pathForFrame(frame).name;
            EXPECT_TRUE(drawFrame(b, inputB, frame, pathForFrame(frame))) << pathForFrame(frame).name;
        }
        const PluginResources held = fxlinked::pluginResources();
        EXPECT_EQ(held.instances, 2);
        EXPECT_GT(held.textures, 0);
        EXPECT_GT(held.programs, 0);
        EXPECT_EQ(held.programs, held.cachedPrograms) << "every program lives in the cache";
        EXPECT_GE(held.sharedTargets, 2) << "the debris frames hold one entry per output size";
    }
    EXPECT_EQ(fxlinked::pluginResources(), PluginResources{}) << fxlinked::describe(fxlinked::pluginResources());
    host_.deinitialise();
    EXPECT_EQ(fxlinked::pluginResources(), PluginResources{}) << fxlinked::describe(fxlinked::pluginResources());
}

TEST_F(LinkedPluginTest, AThousandInstancesComeAndGoWithoutLeavingAnything) {
    // One instance stays, as in a host with a layer running, so the programs stay cached
    // and each new instance is quick; every hundredth draws a frame on the next path.
    Instance resident(host_, kWidth, kHeight);
    fxhost::InputTexture input;
    for (int frame = 0; frame < 6; ++frame) ASSERT_TRUE(drawFrame(resident, input, frame, pathForFrame(frame)));
    const PluginResources start = fxlinked::pluginResources();

    for (int cycle = 0; cycle < 1000; ++cycle) {
        Instance passing(host_, 32, 18);
        if (cycle % 100 == 0) {
            EXPECT_TRUE(drawFrame(passing, input, cycle, pathForFrame(cycle / 50))) << cycle;
        }
    }
    EXPECT_EQ(fxlinked::pluginResources(), start) << "started with " << fxlinked::describe(start) << "\nended with "
                                                  << fxlinked::describe(fxlinked::pluginResources());
}

TEST_F(LinkedPluginTest, TwoContextsEachGetTheirOwnProgramsAndTargetsAndDrawTheSameFrames) {
    constexpr int kFrames = 6;
    const std::vector<Image> reference = referenceClip(kFrames);
    ASSERT_EQ(fxlinked::pluginResources().glObjects(), 0);

    const auto otherContext = fxtest::debugContext();
    fxhost::Host otherHost(plugin_, *otherContext);
    {
        Instance a(host_, kWidth, kHeight);
        Instance b(otherHost, kWidth, kHeight);
        auto inputA = std::make_unique<fxhost::InputTexture>();
        auto inputB = std::make_unique<fxhost::InputTexture>();
        for (int frame = 0; frame < kFrames; ++frame) {
            context_->makeCurrent();
            ASSERT_TRUE(drawFrame(a, *inputA, frame, pathForFrame(frame)));
            otherContext->makeCurrent();
            ASSERT_TRUE(drawFrame(b, *inputB, frame, pathForFrame(frame)));
            EXPECT_TRUE(a.readOutput().rgba == reference[static_cast<size_t>(frame)].rgba) << "frame " << frame;
            EXPECT_TRUE(b.readOutput().rgba == reference[static_cast<size_t>(frame)].rgba) << "frame " << frame;
        }
        context_->makeCurrent();
        const void* first = fxlinked::currentContextKey();
        const int programsFirst = fxlinked::cachedProgramsIn(first);
        const int targetsFirst = fxlinked::sharedTargetsIn(first);
        inputA.reset();
        otherContext->makeCurrent();
        const void* second = fxlinked::currentContextKey();
        inputB.reset();
        EXPECT_NE(first, second);
        EXPECT_GT(programsFirst, 0);
        EXPECT_EQ(programsFirst, fxlinked::cachedProgramsIn(second));
        EXPECT_EQ(fxlinked::cachedProgramsIn(first) + fxlinked::cachedProgramsIn(second),
                  fxlinked::pluginResources().cachedPrograms);
        // The half-scale picture, the debris frames' offscreen picture and the pre-pass
        // table, all still held.
        EXPECT_EQ(targetsFirst, 3);
        EXPECT_EQ(fxlinked::sharedTargetsIn(second), 3);
        EXPECT_EQ(fxlinked::pluginResources().sharedTargets, 6);
    }
    EXPECT_EQ(fxlinked::pluginResources(), PluginResources{}) << fxlinked::describe(fxlinked::pluginResources());
    expectNoViolations(otherHost);
}

// A host that draws its layers from two render threads at once, each with its own
// context: the calls take turns inside the plug-in and each frame is the one drawn alone.
TEST_F(LinkedPluginTest, InstancesDrawnFromTwoThreadsAtOnceDrawTheSingleThreadFrames) {
    constexpr int kFrames = 6;
    const std::vector<Image> reference = referenceClip(kFrames);
    auto renderThread = [&](std::vector<Image>* frames, std::vector<std::string>* problems) {
        const auto context = fxtest::debugContext();
        fxhost::Host host(plugin_, *context);
        {
            Instance instance(host, kWidth, kHeight);
            fxhost::InputTexture input;
            for (int frame = 0; frame < kFrames; ++frame) {
                if (!drawFrame(instance, input, frame, pathForFrame(frame))) problems->push_back("a frame failed");
                frames->push_back(instance.readOutput());
            }
        }
        for (const fxhost::GlStateViolation& v : host.violations()) problems->push_back(describeViolation(v));
        context->releaseCurrent();
    };
    std::vector<Image> framesA, framesB;
    std::vector<std::string> problemsA, problemsB;
    std::thread a(renderThread, &framesA, &problemsA);
    std::thread b(renderThread, &framesB, &problemsB);
    a.join();
    b.join();

    for (const auto& problem : problemsA) ADD_FAILURE() << "thread A: " << problem;
    for (const auto& problem : problemsB) ADD_FAILURE() << "thread B: " << problem;
    ASSERT_EQ(framesA.size(), reference.size());
    ASSERT_EQ(framesB.size(), reference.size());
    for (size_t frame = 0; frame < reference.size(); ++frame) {
        EXPECT_TRUE(framesA[frame].rgba == reference[frame].rgba) << "frame " << frame;
        EXPECT_TRUE(framesB[frame].rgba == reference[frame].rgba) << "frame " << frame;
    }
    EXPECT_EQ(fxlinked::pluginResources(), PluginResources{}) << fxlinked::describe(fxlinked::pluginResources());
}

}  // namespace
