// What the plug-in tells a host before any instance exists: its description record,
// extended record, capabilities and parameter list.
#include <gtest/gtest.h>

#include <cstring>

#include "e2e/plugin_fixture.h"
#include "fxhost/plugin/description.h"

namespace {

using DescriptionTest = fxtest::PluginTest;

// The test asks for the record without initialising the plug-in first, as a host does when it
// scans.
TEST_F(DescriptionTest, RecordHoldsIdNameVersionAndType) {
    const auto* info = static_cast<const PluginInfoStruct*>(host_.call(ffgl::kGetInfo).PointerValue);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->APIMajorVersion, 2u);
    EXPECT_EQ(info->APIMinorVersion, 1u);
    // The ID is four bytes without a terminator, so it is compared by length and not as a C
    // string.
    EXPECT_EQ(std::memcmp(info->PluginUniqueID, "KRX7", 4), 0);
    // All sixteen bytes are the name; there is no room for a terminator.
    EXPECT_EQ(std::memcmp(info->PluginName, "Zod ZirEvarodive", 16), 0);
    EXPECT_EQ(info->PluginType, 0u);
}

TEST_F(DescriptionTest, ExtendedRecordIsVersionOneWithNoTexts) {
    ASSERT_TRUE(host_.initialise());
    const auto* ext = static_cast<const PluginExtendedInfoStruct*>(host_.call(ffgl::kGetExtendedInfo).PointerValue);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->PluginMajorVersion, 1u);
    EXPECT_EQ(ext->PluginMinorVersion, 0u);
    // Null and empty both count as no text. The substitution is needed because EXPECT_STREQ treats
    // a null pointer and "" as different.
    EXPECT_STREQ(ext->Description ? ext->Description : "", "");
    EXPECT_STREQ(ext->About ? ext->About : "", "");
    EXPECT_EQ(ext->FreeFrameExtendedDataSize, 0u);
    EXPECT_TRUE(host_.deinitialise());
}

// The second round would expose state that the first deinitialise left behind. Asking for the
// parameter count in between shows that the plug-in is usable each time.
TEST_F(DescriptionTest, InitialiseAndDeinitialiseRepeatedly) {
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(host_.callUInt(ffgl::kInitialiseV2), ffgl::kSuccess);
        EXPECT_NE(host_.callUInt(ffgl::kGetNumParameters), ffgl::kFail);
        EXPECT_EQ(host_.callUInt(ffgl::kDeinitialise), ffgl::kSuccess);
    }
}

TEST_F(DescriptionTest, CapabilitiesAnswers) {
    ASSERT_TRUE(host_.initialise());
    // Minimum and maximum input frames are both 1, so the plug-in takes exactly one input. Codes
    // it does not support must answer 0, not the fail code.
    const struct {
        std::uint32_t capability;
        std::uint32_t answer;
    } cases[] = {
        {ffgl::kCapSetTime, 1}, {ffgl::kCapMinInputFrames, 1}, {ffgl::kCapMaxInputFrames, 1},
        {ffgl::kCapTopLeftTextureOrientation, 0},
        // Anything else: 0.
        {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {12, 0}, {13, 0}, {14, 0},
        {15, 0}, {17, 0}, {99, 0}, {0xFFFFFFFFu, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host_.callUInt(ffgl::kGetPluginCaps, c.capability), c.answer) << "capability " << c.capability;
    host_.deinitialise();
}

// Asks the loaded library for the export itself, without calling into the plug-in.
TEST_F(DescriptionTest, ExportsTheLogCallbackEntry) { EXPECT_TRUE(plugin_.exportsSetLogCallback()); }

TEST_F(DescriptionTest, ParameterListIsConsistent) {
    const fxhost::PluginDescription d = fxhost::queryDescription(host_);
    for (const fxhost::ParameterInfo& p : d.parameters) {
        SCOPED_TRACE(p.name);
        EXPECT_FALSE(p.name.empty());
        // A parameter of another type fails here, so adding one means extending this test.
        EXPECT_TRUE(p.type == ffgl::kTypeStandard || p.type == ffgl::kTypeOption) << p.type;
        EXPECT_TRUE(p.hasRange);
        EXPECT_LE(p.min, p.max);
        if (p.type == ffgl::kTypeOption) {
            // Stops the test on an empty list, for which no default below the element count could
            // exist.
            ASSERT_FALSE(p.elements.empty());
            for (size_t e = 0; e < p.elements.size(); ++e) {
                EXPECT_FALSE(p.elements[e].label.empty());
                // Hosts can therefore pass an option's index as its value, as the debris tests do
                // when they set "Material" to 9.
                EXPECT_EQ(p.elements[e].value, static_cast<float>(e));  // element i has value i
            }
            EXPECT_GE(p.defaultValue, 0.0f);
            // The element count is excluded: with 3 elements the default must be at least 0 and
            // below 3.
            EXPECT_LT(p.defaultValue, static_cast<float>(p.elements.size()));
        } else {
            // Standard parameters may default to either end of their range.
            EXPECT_GE(p.defaultValue, p.min);
            EXPECT_LE(p.defaultValue, p.max);
        }
    }
    host_.deinitialise();
}

}  // namespace
