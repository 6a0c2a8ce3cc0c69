// The built plug-in loaded into the headless host with a fresh GL debug context, as a
// host would hold it. Every test ends by checking that no call broke the GL state
// contract or raised a GL error.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ffgl/abi.h"
#include "fxhost/gl/context.h"
#include "fxhost/plugin/host.h"
#include "fxhost/plugin/plugin.h"

namespace fxtest {

inline std::unique_ptr<fxhost::GlContext> debugContext() {
    fxhost::GlContextOptions options;
    options.debug = true;
    return fxhost::createGlContext(options);
}

class PluginTest : public ::testing::Test {
protected:
    PluginTest() : plugin_(FX_PLUGIN_PATH), context_(debugContext()), host_(plugin_, *context_) {}

    void TearDown() override {
        for (const fxhost::GlStateViolation& v : host_.violations()) ADD_FAILURE() << describeViolation(v);
    }

    std::uint32_t parameterCount() { return host_.callUInt(ffgl::kGetNumParameters); }

    fxhost::Plugin plugin_;
    std::unique_ptr<fxhost::GlContext> context_;
    fxhost::Host host_;
};

}  // namespace fxtest
