// Hot reload of the effect body through plugMain: with FX_EFFECT_BODY_DIR set, a changed
// "zir_evarodive_body.glsl" there changes the next frames once a second has passed; a
// body that does not compile leaves the last good one drawing and logs why; without the
// variable the built-in body draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/test_embers_support.h"
#include "support/scratch_folder.h"

namespace {

using fxhost::Image;

constexpr int kWidth = 64, kHeight = 36;

std::string builtInBody() {
    std::ifstream file(FX_EFFECT_BODY_FILE);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The built-in body with its picture replaced by one opaque colour: its own main still
// runs (and must compile), then the colour is written over.
std::string colourBody(const char* colour) {
    std::string body = builtInBody();
    body.replace(body.find("void main()"), 11, "void authorMain()");
    return body + "\nvoid main() { authorMain(); fragColor = vec4(" + colour + "); }\n";
}

bool allPixels(const Image& image, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            if (p[0] != r || p[1] != g || p[2] != b || p[3] != 255) return false;
        }
    return true;
}

class EffectBodyReloadTest : public fxtest::EffectClipTest {
protected:
    ~EffectBodyReloadTest() override { unsetenv("FX_EFFECT_BODY_DIR"); }

    void writeBody(const std::string& text) {
        std::ofstream(folder_ / "zir_evarodive_body.glsl", std::ios::trunc) << text;
    }
    // Past the once-a-second look.
    static void waitForNextLook() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }

    Image frame(fxhost::Instance& instance) {
        EXPECT_TRUE(playFrame(instance, input_, picture_, frames_++));
        return instance.readOutput();
    }

    fxtest::ScratchFolder folder_{"fx_effect_body"};
    fxhost::InputTexture input_;
    const Image picture_ = fxhost::performerFrame(kWidth, kHeight, 0);
    int frames_ = 0;
};

TEST_F(EffectBodyReloadTest, AChangedBodyDrawsTheNextFramesAndABrokenOneKeepsTheLastGood) {
    setenv("FX_EFFECT_BODY_DIR", folder_.path().c_str(), 1);
    writeBody(colourBody("0.0, 1.0, 0.0, 1.0"));
    fxhost::Instance instance(host_, kWidth, kHeight);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(allPixels(frame(instance), 0, 255, 0)) << "the file's body from the first frame";

    // (How often the file is looked at is told by the unit tests, with a clock of their own.)
    writeBody(colourBody("1.0, 0.0, 0.0, 1.0"));
    waitForNextLook();
    EXPECT_TRUE(allPixels(frame(instance), 255, 0, 0));
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("effect body reloaded from '" + folder_ / "zir_evarodive_body.glsl" + "'"), std::string::npos)
        << log;

    // The error is on the body file's line after the good body's last: the log names it.
    const std::string good = colourBody("1.0, 0.0, 0.0, 1.0");
    const int errorLine = static_cast<int>(std::count(good.begin(), good.end(), '\n')) + 1;
    writeBody(good + "this is no GLSL;\n");
    waitForNextLook();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(allPixels(frame(instance), 255, 0, 0)) << "the last good body keeps drawing";
    EXPECT_TRUE(allPixels(frame(instance), 255, 0, 0));
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Fragment Shader error: "), std::string::npos) << log;
    EXPECT_NE(log.find("zir_evarodive_body.glsl:" + std::to_string(errorLine) + ": error: "), std::string::npos)
        << log;
    EXPECT_NE(log.find("does not compile (see above); the last good body keeps drawing"), std::string::npos) << log;

    writeBody(colourBody("0.0, 0.0, 1.0, 1.0"));
    waitForNextLook();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(allPixels(frame(instance), 0, 0, 255)) << "fixed: the new body draws";
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("effect body reloaded"), std::string::npos) << log;
}

TEST_F(EffectBodyReloadTest, WithoutTheVariableOrTheFileTheBuiltInBodyDraws) {
    writeBody(colourBody("0.0, 1.0, 0.0, 1.0"));
    {
        fxhost::Instance instance(host_, kWidth, kHeight);
        const Image builtIn = frame(instance);
        EXPECT_FALSE(allPixels(builtIn, 0, 255, 0));
        EXPECT_GT(std::count(builtIn.rgba.begin(), builtIn.rgba.end(), 0), 0) << "the performer on transparency";
    }
    // The variable set, but no body file in the folder: the built-in body too.
    const fxtest::ScratchFolder empty("fx_effect_body_empty");
    setenv("FX_EFFECT_BODY_DIR", empty.path().c_str(), 1);
    fxhost::Instance instance(host_, kWidth, kHeight);
    EXPECT_FALSE(allPixels(frame(instance), 0, 255, 0));
}

}  // namespace
