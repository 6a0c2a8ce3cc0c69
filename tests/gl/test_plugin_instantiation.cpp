// Instantiation through the dispatcher with a real context current.
#include "ffgl/plugin.h"
#include "support/gl_test.h"

namespace {

class PassThroughEffect : public ffglqs::Effect {
public:
    PassThroughEffect() { SetFragmentShader("void main() { fragColor = texture(inputTexture, i_uv); }\n"); }

protected:
    ffglqs::FFResult Render(const ProcessOpenGLStruct&) override { return ffgl::kSuccess; }
};

class PluginInstantiationTest : public fxtest::GlTest {};

ffgl::PluginDescription describe(bool glLoads) {
    ffgl::PluginDescription d;
    d.uniqueId = "TEST";
    d.name = "Test";
    d.factory = [] { return std::make_unique<PassThroughEffect>(); };
    d.loadGl = [glLoads] { return glLoads; };
    return d;
}

}  // namespace

TEST_F(PluginInstantiationTest, AFailedGlLoadFailsInstantiationWithTheFailPointer) {
    ffgl::Plugin plugin(describe(false));
    FFGLViewportStruct viewport{0, 0, 64, 36};
    const FFMixed result = plugin.dispatch(ffgl::kInstantiateGL, ffgl::mixedPointer(&viewport), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(result.PointerValue), uintptr_t{0xFFFFFFFFu});
    EXPECT_EQ(plugin.liveInstances(), 0u);
}

TEST_F(PluginInstantiationTest, InstancesLiveUntilDeinstantiated) {
    ffgl::Plugin plugin(describe(true));
    FFGLViewportStruct viewport{0, 0, 64, 36};
    void* first = plugin.dispatch(ffgl::kInstantiateGL, ffgl::mixedPointer(&viewport), nullptr).PointerValue;
    void* second = plugin.dispatch(ffgl::kInstantiateGL, ffgl::mixedPointer(&viewport), nullptr).PointerValue;
    ASSERT_EQ(plugin.liveInstances(), 2u);
    EXPECT_NE(first, second);
    EXPECT_EQ(plugin.dispatch(ffgl::kDeinstantiateGL, ffgl::mixedUInt(0), first).UIntValue, ffgl::kSuccess);
    EXPECT_EQ(plugin.liveInstances(), 1u);
    // The handle is gone: a second de-instantiation fails instead of touching freed memory.
    EXPECT_EQ(plugin.dispatch(ffgl::kDeinstantiateGL, ffgl::mixedUInt(0), first).UIntValue, ffgl::kFail);
    EXPECT_EQ(plugin.dispatch(ffgl::kDeinstantiateGL, ffgl::mixedUInt(0), second).UIntValue, ffgl::kSuccess);
    EXPECT_EQ(plugin.liveInstances(), 0u);
}
