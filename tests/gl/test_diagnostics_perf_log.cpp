// The performance log on a real GL context: its timestamp queries, the GPU samples they
// give, and several instances writing to one real file.
#include "diagnostics/perf_log.h"
#include "diagnostics/perf_switch.h"
#include "ffgl/gl_objects.h"
#include "support/scratch_folder.h"
#include "support/gl_test.h"
#include "unit/test_perf_fakes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using fx::diagnostics::PerfLog;
using fx::diagnostics::PerfSwitch;
using ffglex::GlKind;
using ffglex::liveGlObjects;

constexpr char kFlatFragment[] = R"(#version 410 core
out vec4 fragColor;
void main() { fragColor = vec4(0.25, 0.5, 0.75, 1.0); }
)";

class PerfLogTest : public fxtest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_TRUE(program_.compile(fxtest::passThroughVertexShader(), kFlatFragment));
    }

    // One frame of an instance at time t: begin, a real draw (checked), end, and the GPU
    // finished so the frame's timestamps are ready by the next frame.
    void frame(PerfLog& log, double t, int width = 1920, int height = 1080, float scale = 1.0f) {
        world_.clock = t;
        log.perfFrameBegin();
        const std::vector<float> texels = fxtest::drawToFloats(program_, 32, 32);
        ASSERT_EQ(texels.size(), 32u * 32u * 4u);
        EXPECT_EQ(texels[4 * 100 + 2], 0.75f);
        world_.clock = t + 0.002;
        log.perfFrameEnd(width, height, scale);
        glFinish();
    }

    fxtest::FakePerfWorld world_;
    ffglex::Program program_;
};

TEST_F(PerfLogTest, QueriesExistOnlyWhileLoggedAndUntilRelease) {
    const int before = liveGlObjects(GlKind::Query);
    PerfSwitch perfSwitch(world_.services());
    {
        PerfLog log("Zod ZirEvarodive", perfSwitch);
        for (int k = 0; k < 8; ++k) frame(log, k * 0.25);
        EXPECT_FALSE(log.enabled());
        EXPECT_EQ(liveGlObjects(GlKind::Query), before) << "queries made while logging is off";

        world_.environment["FX_PERF"] = "";
        for (int k = 8; k < 16; ++k) frame(log, k * 0.25);  // the check at 3 s turns it on
        EXPECT_TRUE(log.enabled());
        EXPECT_EQ(liveGlObjects(GlKind::Query), before + 8);

        log.release();
        EXPECT_EQ(liveGlObjects(GlKind::Query), before);
        frame(log, 4.0);  // made again in the next logged frame
        EXPECT_EQ(liveGlObjects(GlKind::Query), before + 8);
    }
    EXPECT_EQ(liveGlObjects(GlKind::Query), before);
}

TEST_F(PerfLogTest, EveryFinishedFrameGivesOneGpuSampleAtTheNextFrame) {
    world_.environment["FX_PERF"] = "";
    PerfSwitch perfSwitch(world_.services());
    PerfLog log("Zod ZirEvarodive", perfSwitch);
    for (int k = 0; k < 12; ++k) frame(log, k * 0.25);
    // The last frame's sample is still waiting to be read.
    EXPECT_EQ(log.window().cpuCount, 12);
    EXPECT_EQ(log.window().gpuCount, 11);
    EXPECT_GT(log.window().gpuTotal, 0.0);
    EXPECT_LE(log.window().gpuMax, log.window().gpuTotal);

    // Released mid-window: frame 11's waiting sample is forgotten and sampling goes on
    // from the next frame.
    log.release();
    for (int k = 12; k < 16; ++k) frame(log, k * 0.25);
    EXPECT_EQ(log.window().gpuCount, 11 + 3);
}

TEST_F(PerfLogTest, InstancesAppendInterleavedLinesToOneFile) {
    fxtest::ScratchFolder scratch("perf_gl_instances");
    std::filesystem::create_directories(scratch.path() / "VovAV");
    std::ofstream(scratch / "VovAV/perf_on").close();
    world_.documents = scratch.path().string();
    PerfSwitch perfSwitch(world_.servicesWithRealFiles());
    const std::string name = fx::diagnostics::perfDisplayName(PluginInfoStruct{2, 1, {'K', 'R', 'X', '7'},
        {'Z', 'o', 'd', ' ', 'Z', 'i', 'r', 'E', 'v', 'a', 'r', 'o', 'd', 'i', 'v', 'e'}, 0});
    EXPECT_EQ(name, "Zod ZirEvarodive");
    PerfLog first(name, perfSwitch), second(name, perfSwitch);

    for (int k = 0; k <= 44; ++k) {
        frame(first, k * 0.25, 1920, 1080, 1.0f);
        frame(second, k * 0.25 + 0.125, 3840, 2160, 0.5f);
    }

    std::ifstream file(scratch / "VovAV/perf.log", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::regex line(
        R"((\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)  Zod ZirEvarodive  ( 1920x1080 | 3840x2160 ) scale (100| 50)%  )"
        R"(( +\d+\.\d) fps  gpu ( +\d+\.\d\d) ms \(max ( +\d+\.\d\d)\)  cpu ( +\d+\.\d\d) ms \(max ( +\d+\.\d\d)\)\n)");
    std::vector<std::string> viewports;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
        const std::smatch& m = *it;
        EXPECT_EQ(m.position(), static_cast<long>(viewports.size() * m.length())) << "unexpected text before";
        viewports.push_back(m[2].str() + "@" + m[3].str());
        EXPECT_GE(std::stod(m[5]), 0.0) << "a window without GPU samples";
        EXPECT_NEAR(std::stod(m[7]), 2.0, 0.01);  // 2 ms of CPU per frame on the fake clock
    }
    // Written at 5 s and 10 s, each instance with its own viewport and scale.
    EXPECT_EQ(viewports, (std::vector<std::string>{" 1920x1080 @100", " 3840x2160 @ 50", " 1920x1080 @100",
                                                    " 3840x2160 @ 50"}));
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

}  // namespace
