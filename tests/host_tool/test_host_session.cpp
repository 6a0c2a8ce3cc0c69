// The host driving a plug-in whose behaviour is known (the pass-through test plug-in
// built beside ffgl_host): pictures arrive unchanged, parameters reach it, and state it
// leaves behind is reported against the call, by the library and by the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fxhost/clip/renderer.h"
#include "fxhost/gl/context.h"
#include "fxhost/plugin/host.h"
#include "fxhost/host_error.h"
#include "fxhost/gl/input_texture.h"
#include "fxhost/plugin/instance.h"
#include "fxhost/plugin/plugin.h"
#include "fxhost/plugin/description.h"
#include "fxhost/media/png_io.h"
#include "fxhost/clip/sample_clip.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using fxhost::Image;

const std::string kTestPlugin = (fs::path(FX_HOST_PATH).parent_path() / "fxhost_test_plugin.so").string();

int worstDifference(const Image& a, const Image& b) {
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
    return worst;
}

class HostSessionTest : public ::testing::Test {
protected:
    HostSessionTest() : plugin_(kTestPlugin), context_(fxhost::createGlContext()), host_(plugin_, *context_) {}
    void SetUp() override { description_ = fxhost::queryDescription(host_); }

    std::uint32_t parameter(const char* name) { return fxhost::findParameter(description_, name)->index; }

    fxhost::Plugin plugin_;
    std::unique_ptr<fxhost::GlContext> context_;
    fxhost::Host host_;
    fxhost::PluginDescription description_;
};

TEST_F(HostSessionTest, DescriptionComesFromTheRecords) {
    EXPECT_EQ(description_.name, "fxhost test");
    EXPECT_EQ(description_.uniqueId, "HTST");
    ASSERT_EQ(description_.parameters.size(), 2u);
    EXPECT_EQ(description_.parameters[0].name, "Gain");
    EXPECT_FLOAT_EQ(description_.parameters[0].max, 2.0f);
    ASSERT_EQ(description_.parameters[1].elements.size(), 5u);
    EXPECT_EQ(description_.parameters[1].elements[2].label, "Texture");
    EXPECT_TRUE(host_.violations().empty());
}

TEST_F(HostSessionTest, PictureArrivesUnchangedWhateverThePadding) {
    fxhost::Instance instance(host_, 40, 24);
    fxhost::InputTexture input;
    for (int padding : {0, 1, 9}) {
        SCOPED_TRACE(padding);
        const Image picture = fxhost::performerFrame(40, 24, padding);
        input.upload(picture, padding);
        ASSERT_TRUE(instance.process(input));
        EXPECT_LE(worstDifference(instance.readOutput(), picture), 1);
    }
    EXPECT_TRUE(host_.violations().empty());
}

TEST_F(HostSessionTest, ParametersReachTheInstance) {
    fxhost::Instance instance(host_, 40, 24);
    fxhost::InputTexture input;
    Image picture = fxhost::performerFrame(40, 24, 0);
    input.upload(picture);
    ASSERT_TRUE(instance.setParameter(description_, "gain", 0.5f));
    EXPECT_THROW(instance.setParameter(description_, "Gain_Max", 0.5f), fxhost::HostError);
    ASSERT_TRUE(instance.process(input));
    for (auto& byte : picture.rgba) byte = static_cast<std::uint8_t>(byte / 2.0 + 0.5);
    EXPECT_LE(worstDifference(instance.readOutput(), picture), 1);
}

TEST_F(HostSessionTest, LeftStateIsChargedToTheCall) {
    fxhost::Instance instance(host_, 40, 24);
    fxhost::InputTexture input;
    input.upload(fxhost::performerFrame(40, 24, 0));
    ASSERT_TRUE(instance.setParameter(parameter("Leak"), 2.0f));  // "Texture"
    ASSERT_TRUE(instance.setTime(0.0));
    ASSERT_TRUE(instance.process(input));
    ASSERT_TRUE(instance.setTime(0.1));
    ASSERT_EQ(host_.violations().size(), 1u);
    EXPECT_EQ(host_.violations()[0].call, "PROCESS_OPENGL");
    EXPECT_NE(host_.violations()[0].state.find("GL_TEXTURE_2D on unit 0"), std::string::npos);
}

class TestPluginProgramTest : public ::testing::Test {
protected:
    fxtest::ProgramRun run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--plugin", kTestPlugin, "--size", "40x24", "--frames", "3", "--out",
                                             out_.path().string()});
        return fxtest::runProgram(FX_HOST_PATH, arguments);
    }
    fxtest::ScratchFolder out_{"fxhost_test_plugin_out"};
};

TEST_F(TestPluginProgramTest, WritesTheClipWithParametersApplied) {
    const fxtest::ProgramRun r = run({"--param", "gain=0.5", "--hw-pad", "4"});
    ASSERT_TRUE(r.exited);
    ASSERT_EQ(r.status, 0) << r.output;
    // Written with straight alpha: a half-gain premultiplied pixel keeps its colour and halves its alpha.
    const Image written = fxhost::readPng(out_ / "frame_0003.png");
    const Image input = fxhost::performerFrame(40, 24, 2);
    const std::uint8_t* torso = written.pixel(20, 12);
    EXPECT_NEAR(torso[3], input.pixel(20, 12)[3] / 2, 1);
    EXPECT_NEAR(torso[2], input.pixel(20, 12)[2], 2);
}

TEST_F(TestPluginProgramTest, ReportsEveryViolationAndExitsWithThree) {
    for (const char* leak : {"Program", "Blend", "Viewport"}) {
        SCOPED_TRACE(leak);
        const fxtest::ProgramRun r = run({"--param", std::string("Leak=") + leak});
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.status, 3) << r.output;
        EXPECT_NE(r.output.find("ffgl_host: GL state after PROCESS_OPENGL: "), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("3 GL state violations"), std::string::npos) << r.output;
    }
}

}  // namespace
