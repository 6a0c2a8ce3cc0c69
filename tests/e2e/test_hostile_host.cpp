// A host that sends garbage gets -1 and nothing breaks: values that are not numbers,
// texture names that are no textures, records that claim more than their texture holds,
// viewport records from nothing to far beyond any screen. The output is a float
// framebuffer, where a NaN the plug-in drew would stay NaN; the fixture fails the test on
// any GL error or broken GL state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "e2e/test_embers_support.h"
#include "fxhost/gl/objects.h"

namespace {

using fxhost::Instance;

constexpr int kWidth = 64;
constexpr int kHeight = 36;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kHuge = std::numeric_limits<float>::max();

class HostileHostTest : public fxtest::EffectClipTest {
protected:
    std::uint32_t parameterBits(Instance& instance, std::uint32_t index) {
        return instance.call(ffgl::kGetParameter, ffgl::mixedUInt(index)).UIntValue;
    }

    // A frame of the moving performer; every texel of the output must be a number.
    void expectFiniteFrame(Instance& instance, int index, const std::string& what) {
        input_.upload(fxhost::performerFrame(kWidth, kHeight, index));
        instance.clearOutput({0, 0, 0, 0});
        instance.setTime(index / fxtest::kFrameRate);
        ASSERT_TRUE(instance.process(input_)) << what;
        const std::vector<float> texels = instance.readOutputFloats();
        for (size_t i = 0; i < texels.size(); ++i)
            ASSERT_TRUE(std::isfinite(texels[i])) << what << ": texel " << i / 4 << " channel " << i % 4 << " is "
                                                  << texels[i];
    }

    // The frame is refused and the host's framebuffer keeps its fill.
    void expectRefusedFrame(Instance& instance, const FFGLTextureStruct& record, const std::string& what) {
        FFGLTextureStruct copy = record;
        FFGLTextureStruct* textures[] = {&copy};
        instance.clearOutput({0.25f, 0.5f, 0.75f, 1.0f});
        EXPECT_FALSE(instance.process(ProcessOpenGLStruct{1, textures, instance.outputFramebuffer()})) << what;
        const std::vector<float> texels = instance.readOutputFloats();
        for (size_t i = 0; i < texels.size(); i += 4)
            ASSERT_TRUE(texels[i] == 0.25f && texels[i + 1] == 0.5f && texels[i + 2] == 0.75f && texels[i + 3] == 1.0f)
                << what << ": texel " << i / 4 << " was drawn";
    }

    fxhost::InputTexture input_;
};

TEST_F(HostileHostTest, ParameterValuesThatAreNoNumbersAreRefusedAndTheLastValueStays) {
    Instance instance(host_, kWidth, kHeight, GL_RGBA32F);
    for (const fxhost::ParameterInfo& p : description_.parameters) {
        // An option away from element 0, which a refused value used to select.
        if (p.type == ffgl::kTypeOption) {
            ASSERT_TRUE(instance.setParameter(p.index, static_cast<float>(p.elements.size() - 1))) << p.name;
        }
        for (float value : {kInf, -kInf, -kNaN, kNaN}) {
            SCOPED_TRACE(p.name + " = " + std::to_string(value));
            const std::uint32_t before = parameterBits(instance, p.index);
            // Ranged and option parameters alike refuse them and keep the last value.
            EXPECT_FALSE(instance.setParameter(p.index, value));
            EXPECT_EQ(parameterBits(instance, p.index), before);
        }
    }
    for (int frame = 0; frame < 3; ++frame) expectFiniteFrame(instance, frame, "after values that are no numbers");
}

// Values far outside their ranges are stored as sent; the frame stays a picture.
TEST_F(HostileHostTest, HugeParameterValuesDrawFiniteFrames) {
    Instance instance(host_, kWidth, kHeight, GL_RGBA32F);
    set(instance, "Material", 1);  // debris on, so its passes see the values too
    int frame = 0;
    for (float value : {kHuge, -kHuge}) {
        for (const fxhost::ParameterInfo& p : description_.parameters) {
            if (p.type == ffgl::kTypeOption) continue;
            EXPECT_TRUE(instance.setParameter(p.index, value)) << p.name;
            EXPECT_EQ(parameterBits(instance, p.index), ffgl::floatToBits(value)) << p.name;
        }
        for (int i = 0; i < 3; ++i) expectFiniteFrame(instance, frame++, "every ranged value " + std::to_string(value));
    }
}

TEST_F(HostileHostTest, TimesAndBeatsThatAreNoNumbersAreRefused) {
    Instance instance(host_, kWidth, kHeight, GL_RGBA32F);
    for (double time : {std::nan(""), HUGE_VAL, -HUGE_VAL}) EXPECT_FALSE(instance.setTime(time)) << time;
    for (float value : {kNaN, kInf, -kInf}) {
        EXPECT_FALSE(instance.setBeat(value, 0.5f)) << value;
        EXPECT_FALSE(instance.setBeat(120.0f, value)) << value;
    }
    expectFiniteFrame(instance, 0, "after times and beats that are no numbers");
    // Finite but absurd times and beats are taken; the frames stay pictures.
    const double times[] = {std::numeric_limits<double>::max(), -1e300, 1e-310, 5.0, 4.0};
    int frame = 1;
    for (double time : times) {
        EXPECT_TRUE(instance.setBeat(kHuge, -kHuge));
        input_.upload(fxhost::performerFrame(kWidth, kHeight, frame++));
        EXPECT_TRUE(instance.setTime(time));
        instance.clearOutput({0, 0, 0, 0});
        ASSERT_TRUE(instance.process(input_)) << time;
        for (float texel : instance.readOutputFloats()) ASSERT_TRUE(std::isfinite(texel)) << "time " << time;
    }
}

TEST_F(HostileHostTest, InputNamesThatAreNoTexturesAreRefused) {
    Instance instance(host_, kWidth, kHeight, GL_RGBA32F);
    input_.upload(fxhost::performerFrame(kWidth, kHeight, 0));
    ASSERT_TRUE(instance.process(input_)) << "a good frame first, so the instance has state";
    GLuint deleted = 0;
    {
        fxhost::GlTexture texture;
        fxhost::ScopedTexture2D bind(texture.id());
        deleted = texture.id();
    }
    const struct {
        const char* name;
        GLuint handle;
    } cases[] = {
        {"a deleted texture", deleted},
        {"a name never made", 0x7FFFFFF0u},
        {"all bits set", 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        FFGLTextureStruct record = input_.record();
        record.Handle = c.handle;
        expectRefusedFrame(instance, record, c.name);
    }
}

TEST_F(HostileHostTest, RecordsClaimingMoreThanTheTextureHoldsAreRefused) {
    Instance instance(host_, kWidth, kHeight, GL_RGBA32F);
    input_.upload(fxhost::performerFrame(kWidth, kHeight, 0));
    const FFGLTextureStruct real = input_.record();
    const struct {
        const char* name;
        std::uint32_t width, height, hardwareWidth, hardwareHeight;
    } cases[] = {
        {"one texel wider", real.Width, real.Height, real.HardwareWidth + 1, real.HardwareHeight},
        {"one texel taller", real.Width, real.Height, real.HardwareWidth, real.HardwareHeight + 1},
        {"as large as GL allows", real.Width, real.Height, 16384, 16384},
        {"huge", 0x7FFFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"a picture larger than its texture", real.Width + 1, real.Height, real.Width + 1, real.Height},
    };
    for (const auto& c : cases) {
        FFGLTextureStruct record = real;
        record.Width = c.width;
        record.Height = c.height;
        record.HardwareWidth = c.hardwareWidth;
        record.HardwareHeight = c.hardwareHeight;
        expectRefusedFrame(instance, record, c.name);
    }
    // Claiming less than the texture holds is fine: the picture is its lower-left part.
    FFGLTextureStruct smaller = real;
    smaller.Width = smaller.HardwareWidth = real.Width / 2;
    smaller.Height = smaller.HardwareHeight = real.Height / 2;
    FFGLTextureStruct* textures[] = {&smaller};
    EXPECT_TRUE(instance.process(ProcessOpenGLStruct{1, textures, instance.outputFramebuffer()}));
}

TEST_F(HostileHostTest, ViewportRecordsFromNothingToHugeDrawWithoutGlErrors) {
    const FFGLViewportStruct records[] = {
        {0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 1, 16384}, {0, 0, 16384, 1}, {0, 0, 64, 0x7FFFFFFFu},
        {0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu, 64, 36},
    };
    Instance instance(host_, kWidth, kHeight, GL_RGBA32F);
    int frame = 0;
    for (const FFGLViewportStruct& record : records) {
        const std::string what = std::to_string(record.width) + " x " + std::to_string(record.height);
        // RESIZE with the record; the host's own framebuffer and GL viewport stay 64 x 36.
        EXPECT_EQ(instance.call(ffgl::kResize, ffgl::mixedPointer(&record)).UIntValue, ffgl::kSuccess) << what;
        expectFiniteFrame(instance, frame++, "after RESIZE to " + what);
        // INSTANTIATE_GL with it.
        const FFMixed made = host_.call(ffgl::kInstantiateGL, ffgl::mixedPointer(&record));
        ASSERT_FALSE(fxhost::instantiationFailed(made)) << what;
        EXPECT_EQ(host_.call(ffgl::kDeinstantiateGL, ffgl::mixedUInt(0), made.PointerValue).UIntValue, ffgl::kSuccess);
    }
}

}  // namespace
