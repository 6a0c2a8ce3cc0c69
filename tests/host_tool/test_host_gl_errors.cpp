// GL errors in a debug context: the host charges each error a plug-in raises during a call
// to that call, by name and with the driver's message; errors the host itself raised
// before the call are not the plug-in's. A plug-in linked into the test (a plain plugMain
// here) stands in for one that misbehaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fxhost/gl/gl.h"
#include "fxhost/gl/context.h"
#include "fxhost/plugin/host.h"
#include "fxhost/plugin/plugin.h"

namespace {

// Binds a name that was never made to GL_TEXTURE_2D on PROCESS_OPENGL (an error in a
// core context); answers every call with success.
FFMixed misbehavingPlugMain(uint32_t code, FFMixed, void*) {
    if (code == ffgl::kProcessOpenGL) glBindTexture(GL_TEXTURE_2D, 0x7FFFFFF0u);
    return ffgl::mixedUInt(ffgl::kSuccess);
}

class HostGlErrorTest : public ::testing::Test {
protected:
    static std::unique_ptr<fxhost::GlContext> context(bool debug) {
        fxhost::GlContextOptions options;
        options.debug = debug;
        return fxhost::createGlContext(options);
    }
    fxhost::Plugin plugin_{&misbehavingPlugMain, "misbehaving"};
};

TEST_F(HostGlErrorTest, AnErrorRaisedDuringACallIsChargedToThatCall) {
    const auto debugContext = context(true);
    fxhost::Host host(plugin_, *debugContext);
    host.callUInt(ffgl::kGetInfo);
    EXPECT_TRUE(host.violations().empty());
    host.callUInt(ffgl::kProcessOpenGL);
    ASSERT_EQ(host.violations().size(), 1u);
    const std::string text = describeViolation(host.violations()[0]);
    EXPECT_EQ(text.rfind("after PROCESS_OPENGL: GL error: ", 0), 0u) << text;
    EXPECT_NE(text.find("glBindTexture"), std::string::npos) << text;
    EXPECT_TRUE(debugContext->takeGlErrors().empty()) << "the host took the error";
    glGetError();
}

TEST_F(HostGlErrorTest, ErrorsTheHostRaisedBeforeTheCallAreNotThePlugins) {
    const auto debugContext = context(true);
    fxhost::Host host(plugin_, *debugContext);
    glBindTexture(GL_TEXTURE_2D, 0x7FFFFFF1u);  // the host's own mistake
    glGetError();
    host.callUInt(ffgl::kGetInfo);
    EXPECT_TRUE(host.violations().empty());
}

TEST_F(HostGlErrorTest, AContextThatIsNoDebugContextReportsNothing) {
    const auto plainContext = context(false);
    fxhost::Host host(plugin_, *plainContext);
    host.callUInt(ffgl::kProcessOpenGL);
    EXPECT_TRUE(host.violations().empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION)) << "the error itself happened";
}

}  // namespace
