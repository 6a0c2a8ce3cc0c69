// Calls a careless or hostile host might make: unknown codes, no instance, null pointers,
// parameter indices past the end. Each answers fail (or null for pointer answers) and
// nothing crashes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "e2e/plugin_fixture.h"
#include "fxhost/gl/objects.h"
#include "fxhost/gl/input_texture.h"
#include "fxhost/plugin/instance.h"
#include "fxhost/plugin/description.h"
#include "fxhost/clip/sample_clip.h"

namespace {

// Shared by the instance, the uploaded frame and the viewports, so their sizes agree.
constexpr int kWidth = 64;
constexpr int kHeight = 36;

// How a failing call answers: fail bits, or a null pointer.
enum class Answer { Fail, Null };

// One row of a call table: the name appears in failure messages, and the answer selects which
// member of the result is checked.
struct Call {
    const char* name;
    std::uint32_t code;
    FFMixed input;
    Answer answer;
};

// Sends the call straight to the host with the given instance pointer. The tests below pass null
// here and send calls that need a live instance through instance_->call instead.
void expectFails(fxhost::Host& host, const Call& call, void* instance) {
    const FFMixed result = host.call(call.code, call.input, instance);
    if (call.answer == Answer::Null)
        EXPECT_EQ(result.PointerValue, nullptr) << call.name;
    else
        EXPECT_EQ(result.UIntValue, ffgl::kFail) << call.name;
}

// Gives each test an initialised plug-in, a live instance and an uploaded input frame, so that a
// failing answer can be traced to the one thing the test made wrong.
class CallErrorTest : public fxtest::PluginTest {
protected:
    void SetUp() override {
        // A failure here ends SetUp with instance_ still null. TearDown runs all the same, and its
        // reset accepts a null pointer.
        ASSERT_TRUE(host_.initialise());
        instance_ = std::make_unique<fxhost::Instance>(host_, kWidth, kHeight);
        input_.upload(fxhost::performerFrame(kWidth, kHeight, 0));
    }
    void TearDown() override {
        // The instance must go before the plug-in is deinitialised. The base check comes last so
        // that it also sees violations raised by these two steps.
        instance_.reset();
        host_.deinitialise();
        PluginTest::TearDown();
    }

    std::unique_ptr<fxhost::Instance> instance_;
    // Constructed after the base fixture has made the GL context and destroyed before that context
    // goes.
    fxhost::InputTexture input_;
};

// Every code is tried without and with an instance, so the fail answer cannot come merely from the
// missing instance.
TEST_F(CallErrorTest, UnknownAndRemovedCodesFail) {
    for (std::uint32_t code : {1u, 3u, 11u, 12u, 14u, 99u, 1000u}) {
        EXPECT_EQ(host_.callUInt(code, 0), ffgl::kFail) << "code " << code << " without instance";
        EXPECT_EQ(instance_->call(code).UIntValue, ffgl::kFail) << "code " << code << " with an instance";
    }
}

// The inputs are well formed, which leaves the null instance as the reason to fail. The output is
// compared before and after to show that none of the calls drew.
TEST_F(CallErrorTest, InstanceCodesWithoutInstanceFail) {
    // Inputs that would be fine with an instance.
    double time = 1.0;
    // The call table stores addresses of these locals, so they have to stay in scope until the
    // loop has run.
    SetParameterStruct setParameter{0, ffgl::mixedUInt(0)};
    FFGLTextureStruct texture = input_.record();
    FFGLTextureStruct* textures[] = {&texture};
    ProcessOpenGLStruct frame{1, textures, instance_->outputFramebuffer()};
    FFGLViewportStruct viewport{0, 0, kWidth, kHeight};
    SetBeatinfoStruct beat{120, 0.25f};
    SetHostinfoStruct hostInfo{"fxhost", "1.0"};
    char buffer[64];
    GetParamDisplayNameStruct displayName{0, {buffer, sizeof buffer}};
    const Call calls[] = {
        {"GET_PARAMETER_DISPLAY", ffgl::kGetParameterDisplay, ffgl::mixedUInt(0), Answer::Null},
        {"SET_PARAMETER", ffgl::kSetParameter, ffgl::mixedPointer(&setParameter), Answer::Fail},
        {"GET_PARAMETER", ffgl::kGetParameter, ffgl::mixedUInt(0), Answer::Fail},
        {"GET_INPUT_STATUS", ffgl::kGetInputStatus, ffgl::mixedUInt(0), Answer::Fail},
        {"PROCESS_OPENGL", ffgl::kProcessOpenGL, ffgl::mixedPointer(&frame), Answer::Fail},
        {"DEINSTANTIATE_GL", ffgl::kDeinstantiateGL, ffgl::mixedUInt(0), Answer::Fail},
        {"SET_TIME", ffgl::kSetTime, ffgl::mixedPointer(&time), Answer::Fail},
        {"CONNECT", ffgl::kConnect, ffgl::mixedUInt(0), Answer::Fail},
        {"DISCONNECT", ffgl::kDisconnect, ffgl::mixedUInt(0), Answer::Fail},
        {"RESIZE", ffgl::kResize, ffgl::mixedPointer(&viewport), Answer::Fail},
        {"SET_BEATINFO", ffgl::kSetBeatInfo, ffgl::mixedPointer(&beat), Answer::Fail},
        {"SET_HOSTINFO", ffgl::kSetHostInfo, ffgl::mixedPointer(&hostInfo), Answer::Fail},
        {"SET_SAMPLERATE", ffgl::kSetSampleRate, ffgl::mixedUInt(44100), Answer::Fail},
        {"ENABLE_PLUGIN_CAP", ffgl::kEnablePluginCap, ffgl::mixedUInt(ffgl::kCapSetTime), Answer::Fail},
        {"GET_PARAM_DISPLAY_NAME", ffgl::kGetParamDisplayName, ffgl::mixedPointer(&displayName), Answer::Fail},
    };
    // Four different channel values make a stray clear or draw stand out, whether it changes
    // colour or alpha.
    instance_->clearOutput({0.2f, 0.4f, 0.6f, 0.8f});
    // Taken before the calls as the reference. The second read happens after the inner scope has
    // restored the framebuffer and viewport.
    const fxhost::Image before = instance_->readOutput();
    {
        // Bound as for a real call, so a stray draw would show.
        fxhost::ScopedFramebuffer bind(instance_->outputFramebuffer());
        fxhost::ScopedViewport view(0, 0, kWidth, kHeight);
        for (const Call& call : calls) expectFails(host_, call, nullptr);
    }
    EXPECT_EQ(instance_->readOutput().rgba, before.rgba);
    // The table includes DEINSTANTIATE_GL with a null instance, so this also shows that the live
    // instance was not torn down by it.
    EXPECT_TRUE(instance_->process(input_)) << "the real instance still works";
}

// The mirror of the previous test: the instance is real and the input pointer is null.
TEST_F(CallErrorTest, NullPointerInputsFail) {
    const FFMixed null = ffgl::mixedPointer(nullptr);
    const Call instanceCalls[] = {
        {"SET_PARAMETER", ffgl::kSetParameter, null, Answer::Fail},
        {"PROCESS_OPENGL", ffgl::kProcessOpenGL, null, Answer::Fail},
        {"SET_TIME", ffgl::kSetTime, null, Answer::Fail},
        {"RESIZE", ffgl::kResize, null, Answer::Fail},
        {"SET_BEATINFO", ffgl::kSetBeatInfo, null, Answer::Fail},
        {"SET_HOSTINFO", ffgl::kSetHostInfo, null, Answer::Fail},
        {"GET_PARAM_DISPLAY_NAME", ffgl::kGetParamDisplayName, null, Answer::Fail},
    };
    for (const Call& call : instanceCalls) {
        const FFMixed result = instance_->call(call.code, call.input);
        EXPECT_EQ(result.UIntValue, ffgl::kFail) << call.name;
    }
    // These codes describe the plug-in rather than an instance, so they are sent with a null one.
    // The element name is a pointer answer and fails with null; the others fail with kFail.
    const Call globalCalls[] = {
        {"GET_PARAMETER_ELEMENT_NAME", ffgl::kGetParameterElementName, null, Answer::Null},
        {"GET_PARAMETER_ELEMENT_VALUE", ffgl::kGetParameterElementValue, null, Answer::Fail},
        {"GET_RANGE", ffgl::kGetRange, null, Answer::Fail},
        {"GET_PARAM_GROUP", ffgl::kGetParamGroup, null, Answer::Fail},
    };
    for (const Call& call : globalCalls) expectFails(host_, call, nullptr);

    // Success would answer with an instance, so failure is recognised by its own helper instead of
    // a comparison with kFail.
    EXPECT_TRUE(fxhost::instantiationFailed(host_.call(ffgl::kInstantiateGL, null))) << "INSTANTIATE_GL";
}

TEST_F(CallErrorTest, TextBuffersWithoutRoomFail) {
    // The requests below use parameter 0. Without any parameter they would fail because of the
    // index, and the buffer check would go untested.
    if (parameterCount() == 0) GTEST_SKIP() << "the plug-in has no parameters yet";
    char buffer[8];
    // Each row breaks one half of the buffer description: no address but room for 8 bytes, then a
    // valid address with room for 0.
    const struct {
        const char* name;
        char* address;
        std::uint32_t room;
    } cases[] = {{"null buffer", nullptr, 8}, {"no room", buffer, 0}};
    for (const auto& c : cases) {
        // One request serves both codes, as both take a parameter index followed by a buffer
        // address and its size.
        GetParamGroupStruct request{0, {c.address, c.room}};
        EXPECT_EQ(host_.callPointer(ffgl::kGetParamGroup, &request), ffgl::kFail) << "GET_PARAM_GROUP " << c.name;
        EXPECT_EQ(instance_->call(ffgl::kGetParamDisplayName, ffgl::mixedPointer(&request)).UIntValue, ffgl::kFail)
            << "GET_PARAM_DISPLAY_NAME " << c.name;
    }
}

TEST_F(CallErrorTest, ParameterIndicesPastTheEndFail) {
    const std::uint32_t count = parameterCount();
    // A fail code taken for a count would make the indices derived from it meaningless.
    ASSERT_NE(count, ffgl::kFail);
    // Valid indices end at count - 1, so with 5 parameters the first two tried are 5 and 6. The
    // two large values turn negative if read as signed 32-bit numbers, where a plain "index <
    // count" test would let them through.
    for (std::uint32_t index : {count, count + 1, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        char buffer[32];
        GetParamGroupStruct text{index, {buffer, sizeof buffer}};
        GetRangeStruct range{index, {0, 0}};
        // Element 0 keeps the parameter index as the thing that is out of range; the element index
        // has its own test below.
        GetParameterElementNameStruct element{index, 0};
        SetParameterStruct set{index, ffgl::mixedUInt(0)};
        const Call globalCalls[] = {
            {"GET_PARAMETER_NAME", ffgl::kGetParameterName, ffgl::mixedUInt(index), Answer::Null},
            {"GET_PARAMETER_DEFAULT", ffgl::kGetParameterDefault, ffgl::mixedUInt(index), Answer::Fail},
            {"GET_PARAMETER_TYPE", ffgl::kGetParameterType, ffgl::mixedUInt(index), Answer::Fail},
            {"GET_NUM_PARAMETER_ELEMENTS", ffgl::kGetNumParameterElements, ffgl::mixedUInt(index), Answer::Fail},
            {"GET_PARAMETER_ELEMENT_NAME", ffgl::kGetParameterElementName, ffgl::mixedPointer(&element), Answer::Null},
            {"GET_PARAMETER_ELEMENT_VALUE", ffgl::kGetParameterElementValue, ffgl::mixedPointer(&element), Answer::Fail},
            {"GET_RANGE", ffgl::kGetRange, ffgl::mixedPointer(&range), Answer::Fail},
            {"GET_PARAM_GROUP", ffgl::kGetParamGroup, ffgl::mixedPointer(&text), Answer::Fail},
        };
        for (const Call& call : globalCalls) expectFails(host_, call, nullptr);
        // The same bad index on a live instance, so the refusal must come from the index check and
        // not from a missing instance.
        const Call instanceCalls[] = {
            {"GET_PARAMETER_DISPLAY", ffgl::kGetParameterDisplay, ffgl::mixedUInt(index), Answer::Null},
            {"GET_PARAMETER", ffgl::kGetParameter, ffgl::mixedUInt(index), Answer::Fail},
            {"SET_PARAMETER", ffgl::kSetParameter, ffgl::mixedPointer(&set), Answer::Fail},
            {"GET_PARAM_DISPLAY_NAME", ffgl::kGetParamDisplayName, ffgl::mixedPointer(&text), Answer::Fail},
        };
        for (const Call& call : instanceCalls) {
            const FFMixed result = instance_->call(call.code, call.input);
            if (call.answer == Answer::Null)
                EXPECT_EQ(result.PointerValue, nullptr) << call.name;
            else
                EXPECT_EQ(result.UIntValue, ffgl::kFail) << call.name;
        }
    }
}

// The parameter index is valid here and the element index is not. A plug-in without option
// parameters passes without any call being checked.
TEST_F(CallErrorTest, OptionElementIndicesPastTheEndFail) {
    const fxhost::PluginDescription d = fxhost::queryDescription(host_);
    for (const fxhost::ParameterInfo& p : d.parameters) {
        if (p.type != ffgl::kTypeOption) continue;
        // With 3 elements the valid indices are 0 to 2, so 3 is the first one past the end; the
        // second value is the largest 32-bit index.
        for (std::uint32_t e : {static_cast<std::uint32_t>(p.elements.size()), 0xFFFFFFFFu}) {
            const GetParameterElementNameStruct element{p.index, e};
            EXPECT_EQ(host_.call(ffgl::kGetParameterElementName, ffgl::mixedPointer(&element)).PointerValue, nullptr)
                << p.name << " element " << e;
            EXPECT_EQ(host_.callPointer(ffgl::kGetParameterElementValue, &element), ffgl::kFail)
                << p.name << " element " << e;
        }
    }
}

}  // namespace
