// Instantiation through the dispatcher with a real context current.
#include "ffgl/plugin.h"
#include "ffgl/render_target.h"
#include "support/gl_test.h"

namespace {

// The least an effect needs to go through the dispatcher: a one-line shader, and a Render that
// draws nothing and reports success. A kFail from a process call therefore comes from the checks
// around Render, not from Render itself.
class PassThroughEffect : public ffglqs::Effect {
public:
    PassThroughEffect() { SetFragmentShader("void main() { fragColor = texture(inputTexture, i_uv); }\n"); }

protected:
    ffglqs::FFResult Render(const ProcessOpenGLStruct&) override { return ffgl::kSuccess; }
};

class PluginInstantiationTest : public fxtest::GlTest {};

// Builds a description whose GL loading step loads nothing and just reports the given result,
// which lets a test choose the failure path while the context itself works.
ffgl::PluginDescription describe(bool glLoads) {
    ffgl::PluginDescription d;
    d.uniqueId = "TEST";
    d.name = "Test";
    d.factory = [] { return std::make_unique<PassThroughEffect>(); };
    // Captured by value, because the description outlives this call and its parameter.
    d.loadGl = [glLoads] { return glLoads; };
    return d;
}

}  // namespace

TEST_F(PluginInstantiationTest, AFailedGlLoadFailsInstantiationWithTheFailPointer) {
    ffgl::Plugin plugin(describe(false));
    FFGLViewportStruct viewport{0, 0, 64, 36};
    const FFMixed result = plugin.dispatch(ffgl::kInstantiateGL, ffgl::mixedPointer(&viewport), nullptr);
    // The fail pointer is the 32-bit value 0xFFFFFFFF widened to pointer size. In a 64-bit process
    // that is 0x00000000FFFFFFFF, neither null nor all ones, so it is compared as an integer.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(result.PointerValue), uintptr_t{0xFFFFFFFFu});
    EXPECT_EQ(plugin.liveInstances(), 0u);
}

TEST_F(PluginInstantiationTest, InstancesLiveUntilDeinstantiated) {
    ffgl::Plugin plugin(describe(true));
    FFGLViewportStruct viewport{0, 0, 64, 36};
    void* first = plugin.dispatch(ffgl::kInstantiateGL, ffgl::mixedPointer(&viewport), nullptr).PointerValue;
    void* second = plugin.dispatch(ffgl::kInstantiateGL, ffgl::mixedPointer(&viewport), nullptr).PointerValue;
    // Stops here unless both handles are real, since they are passed back to the plugin below.
    ASSERT_EQ(plugin.liveInstances(), 2u);
    EXPECT_NE(first, second);
    EXPECT_EQ(plugin.dispatch(ffgl::kDeinstantiateGL, ffgl::mixedUInt(0), first).UIntValue, ffgl::kSuccess);
    EXPECT_EQ(plugin.liveInstances(), 1u);
    // The handle is gone: a second de-instantiation fails instead of touching freed memory.
    EXPECT_EQ(plugin.dispatch(ffgl::kDeinstantiateGL, ffgl::mixedUInt(0), first).UIntValue, ffgl::kFail);
    // The second instance must have survived both the removal of the first and the repeated
    // attempt.
    EXPECT_EQ(plugin.dispatch(ffgl::kDeinstantiateGL, ffgl::mixedUInt(0), second).UIntValue, ffgl::kSuccess);
    EXPECT_EQ(plugin.liveInstances(), 0u);
}

// Every process call steps the frame clock, also one that fails for want of a usable
// input: the next drawn frame counts it, and its deltaTime spans one call, not two.
TEST_F(PluginInstantiationTest, CallsWithoutUsableInputStepTheFrameClockAndFail) {
    ffgl::Plugin plugin(describe(true));
    FFGLViewportStruct viewport{0, 0, 64, 36};
    void* instance = plugin.dispatch(ffgl::kInstantiateGL, ffgl::mixedPointer(&viewport), nullptr).PointerValue;
    ASSERT_EQ(plugin.liveInstances(), 1u);
    // The handle is used directly as an Effect pointer. The clock belongs to that instance, so the
    // reference is good only until the de-instantiation at the end.
    const ffglex::FrameClock& clock = static_cast<ffglqs::Effect*>(instance)->frameClock();
    ffglex::RenderTarget picture;
    ASSERT_TRUE(picture.create(64, 36, GL_RGBA8));

    // Field order is picture width and height, allocated width and height, then the texture name;
    // the cases below rely on it too.
    FFGLTextureStruct good{64, 36, 64, 36, picture.texture()};
    FFGLTextureStruct* goodList[] = {&good};
    FFGLTextureStruct* nullList[] = {nullptr};
    const ProcessOpenGLStruct drawable{1, goodList, 0};
    // A case either brings its own record or leaves it as {}, in which case the loop builds a
    // record that lists the case's texture.
    const struct {
        const char* name;
        FFGLTextureStruct texture;  // used when the record lists one
        ProcessOpenGLStruct record;
        bool noRecord;
    } cases[] = {
        {"no record", good, {}, true},
        {"no input textures", good, {0, goodList, 0}, false},
        {"no texture list", good, {1, nullptr, 0}, false},
        {"null texture record", good, {1, nullList, 0}, false},
        {"name 0", {64, 36, 64, 36, 0}, {}, false},
        {"no texture of this context", {64, 36, 64, 36, 999999}, {}, false},
        {"empty picture", {0, 36, 64, 36, picture.texture()}, {}, false},
        {"picture larger than its texture record", {64, 36, 32, 36, picture.texture()}, {}, false},
        {"record larger than the texture", {64, 36, 128, 36, picture.texture()}, {}, false},
    };
    auto process = [&](const ProcessOpenGLStruct* record) {
        return plugin.dispatch(ffgl::kProcessOpenGL, ffgl::mixedPointer(record), instance).UIntValue;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are const while the host structs take non-const pointers, so each round works
        // on local copies that stay alive through its process calls.
        FFGLTextureStruct texture = c.texture;
        FFGLTextureStruct* list[] = {&texture};
        ProcessOpenGLStruct record = c.record;
        // Only an entirely empty record is filled in. "No input textures" keeps its list pointer
        // and "no texture list" its count of 1, so both reach the plugin as written.
        if (!c.noRecord && record.numInputTextures == 0 && !record.inputTextures) record = {1, list, 0};

        // A good call on each side of the failing one gives the frame count to compare with: if
        // drawn is 5, the failed call makes it 6 and the next good one 7.
        ASSERT_EQ(process(&drawable), ffgl::kSuccess);
        const int drawn = clock.frame();
        EXPECT_EQ(process(c.noRecord ? nullptr : &record), ffgl::kFail);
        EXPECT_EQ(clock.frame(), drawn + 1);
        // Read after the failed call, so the next deltaTime must start from that call's time and
        // not from the last drawn frame's.
        const float skippedAt = clock.time();
        ASSERT_EQ(process(&drawable), ffgl::kSuccess);
        EXPECT_EQ(clock.frame(), drawn + 2);
        EXPECT_EQ(clock.deltaTime(), clock.time() - skippedAt);
    }
    plugin.dispatch(ffgl::kDeinstantiateGL, ffgl::mixedUInt(0), instance);
}
