// The host's GL contexts on both EGL paths: Mesa's surfaceless platform, and the pbuffer
// on the default display that drivers without it get. Each must be a 4.1 core context
// that draws: a cleared target reads back its colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fxhost/gl/gl.h"
#include "fxhost/gl/context.h"
#include "fxhost/gl/objects.h"

namespace {

TEST(HostGlContext, BothEglPathsGiveACoreContextThatDraws) {
    // The default display without a display server: Mesa's surfaceless platform again, but
    // reached as a driver without eglGetPlatformDisplay's surfaceless one would be, so the
    // context needs a config and a pbuffer to be current on.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    for (const bool surfaceless : {true, false}) {
        SCOPED_TRACE(surfaceless ? "surfaceless" : "default display with a pbuffer");
        fxhost::GlContextOptions options;
        options.surfaceless = surfaceless;
        const auto context = fxhost::createGlContext(options);
        ASSERT_TRUE(context->isCurrent());
        GLint major = 0, minor = 0, profile = 0;
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        EXPECT_GE(major * 10 + minor, 41);
        EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);

        fxhost::RenderTarget target(4, 2);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
        glViewport(0, 0, 4, 2);
        glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const fxhost::Image pixels = target.read();
        ASSERT_EQ(pixels.rgba.size(), 4u * 2 * 4);
        EXPECT_EQ(pixels.rgba[0], 255);
        EXPECT_NEAR(pixels.rgba[1], 128, 1);
        EXPECT_EQ(pixels.rgba[2], 0);
        EXPECT_EQ(pixels.rgba[3], 255);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
