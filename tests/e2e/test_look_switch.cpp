// Switching "Studio_3D" and "Volume_3D" between 0 and on, frame by frame: every frame is
// the one an instance that keeps those values throughout draws (the look shows on the
// very frame it is switched on, and is gone on the frame it is switched off), on the
// direct and the reduced-scale path; on the debris path, whose chips carry pictures of
// earlier frames, every frame is drawn. A new combination compiles one program once, a
// combination seen before compiles nothing. The plug-in is linked in so that its program cache can be counted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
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

constexpr int kWidth = 64;
constexpr int kHeight = 36;

struct Looks {
    float studio, volume;
    bool operator<(const Looks& o) const { return studio != o.studio ? studio < o.studio : volume < o.volume; }
};

// Off, on, both, off again and back: each look goes 0 -> on -> 0.
constexpr Looks kSchedule[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {0, 0}};
constexpr int kFrames = static_cast<int>(std::size(kSchedule));

struct PathSettings {
    const char* name;
    float renderScale;   // option index: 1 full, 3 half
    float material;      // option index: 0 "None", 1 "Auto"
    bool framesOnTheirOwn;  // a frame does not depend on earlier frames' pictures
};
constexpr PathSettings kPaths[] = {{"direct", 1, 0, true}, {"half scale", 3, 0, true}, {"debris", 1, 1, false}};

class LookSwitchTest : public ::testing::Test {
protected:
    // Host times drive the shader clock, so instances fed the same frames draw the same.
    static void SetUpTestSuite() { setenv("FX_DEMO_CLOCK", "1", 1); }
    static void TearDownTestSuite() { unsetenv("FX_DEMO_CLOCK"); }

    LookSwitchTest()
        : plugin_(&fxlinked::plugMain, "linked plug-in"), context_(fxtest::debugContext()), host_(plugin_, *context_) {}

    void SetUp() override {
        ASSERT_TRUE(host_.initialise());
        description_ = fxhost::queryDescription(host_);
    }
    void TearDown() override {
        host_.deinitialise();
        for (const fxhost::GlStateViolation& v : host_.violations()) ADD_FAILURE() << describeViolation(v);
    }

    bool drawFrame(Instance& instance, fxhost::InputTexture& input, int index, const PathSettings& path,
                   Looks looks) {
        input.upload(fxhost::performerFrame(instance.width(), instance.height(), index));
        return instance.setParameter(description_, "Render_Scale", path.renderScale) &&
               instance.setParameter(description_, "Material", path.material) &&
               instance.setParameter(description_, "Studio_3D", looks.studio) &&
               instance.setParameter(description_, "Volume_3D", looks.volume) && instance.setTime(index / 30.0) &&
               instance.process(input);
    }

    // The clip drawn by an instance that keeps `looks` throughout.
    std::vector<Image> steadyClip(const PathSettings& path, Looks looks) {
        std::vector<Image> clip;
        Instance steady(host_, kWidth, kHeight);
        fxhost::InputTexture input;
        for (int frame = 0; frame < kFrames; ++frame) {
            EXPECT_TRUE(drawFrame(steady, input, frame, path, looks));
            clip.push_back(steady.readOutput());
        }
        return clip;
    }

    fxhost::Plugin plugin_;
    std::unique_ptr<fxhost::GlContext> context_;
    fxhost::Host host_;
    fxhost::PluginDescription description_;
};

TEST_F(LookSwitchTest, EveryFrameIsTheSteadyInstancesAndEachCombinationCompilesOnce) {
    for (const PathSettings& path : kPaths) {
        // Holds the programs every instance shares, so that the steady instances below
        // need not compile them again; it draws with both looks at 0 once.
        Instance holder(host_, kWidth, kHeight);
        fxhost::InputTexture holderInput;
        ASSERT_TRUE(drawFrame(holder, holderInput, 0, path, {0, 0}));

        std::map<Looks, std::vector<Image>> steady;
        for (const Looks& looks : kSchedule)
            if (!steady.count(looks)) steady[looks] = steadyClip(path, looks);
        // The looks change the picture, so matching the right clip means something.
        const Looks none{0, 0}, studio{1, 0}, volume{0, 1};
        EXPECT_FALSE(steady[none][2].rgba == steady[studio][2].rgba) << path.name;
        EXPECT_FALSE(steady[none][2].rgba == steady[volume][2].rgba) << path.name;

        // The steady instances are gone, and the variants only they held with them: the
        // switching instance compiles its own.
        Instance switching(host_, kWidth, kHeight);
        fxhost::InputTexture input;
        const void* context = fxlinked::currentContextKey();
        std::map<Looks, int> seen;
        for (int frame = 0; frame < kFrames; ++frame) {
            const Looks looks = kSchedule[frame];
            const int programsBefore = fxlinked::cachedProgramsIn(context);
            ASSERT_TRUE(drawFrame(switching, input, frame, path, looks)) << path.name << " frame " << frame;
            if (path.framesOnTheirOwn) {
                EXPECT_TRUE(switching.readOutput().rgba == steady[looks][static_cast<size_t>(frame)].rgba)
                    << path.name << " frame " << frame;
            }
            // Only a look combination not seen before adds a program, unless it is both
            // looks off (the holder's) or both on (the full program).
            const bool fresh = !seen.count(looks) && looks.studio != looks.volume;
            EXPECT_EQ(fxlinked::cachedProgramsIn(context) - programsBefore, fresh ? 1 : 0)
                << path.name << " frame " << frame;
            seen[looks] = 1;
        }
    }
}

}  // namespace
