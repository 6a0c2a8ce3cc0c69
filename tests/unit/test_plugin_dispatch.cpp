// The dispatcher behind plugMain, with a small effect of its own and no GL context:
// everything here must answer without touching GL.
#include "ffgl/plugin.h"
#include "ffgl/gl_loader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using ffgl::mixedPointer;
using ffgl::mixedUInt;

// The tests below rely on this layout: parameter 0 is a range from 0 to 1 with default 0.8, and
// parameter 1 is an option with two elements. Render makes no GL call, so the effect can be
// created without a context.
class TwoParamEffect : public ffglqs::Effect {
public:
    TwoParamEffect() {
        AddParam(std::make_unique<ffglqs::ParamRange>("Edge_Smooth", 0.8f, 0.0f, 1.0f));
        AddParam(std::make_unique<ffglqs::ParamOption>("Scope", std::vector<std::string>{"Full Frame", "Person"}, 1));
        // The parameter must have been added before it can be reached by index.
        params().at(0)->setDisplayName("Edge Smooth");
    }

protected:
    ffglqs::FFResult Render(const ProcessOpenGLStruct&) override { return ffgl::kSuccess; }
};

// Every call of the factory makes a new effect. The loadGl lambda captures the flag by value,
// because the description outlives this call.
ffgl::PluginDescription description(const char* id, const char* name, bool glLoads) {
    ffgl::PluginDescription d;
    d.uniqueId = id;
    d.name = name;
    d.factory = [] { return std::make_unique<TwoParamEffect>(); };
    d.loadGl = [glLoads] { return glLoads; };
    return d;
}

// A float answer travels as its bit pattern in the integer member, so the bits are copied and not
// converted: 0.8f arrives as 0x3F4CCCCD, which as a number would be over a billion.
float asFloat(FFMixed m) {
    float f;
    std::memcpy(&f, &m.UIntValue, sizeof f);
    return f;
}

}  // namespace

// A 16-character name fills its field and leaves no room for a terminator; shorter texts are
// padded with zeros and longer ones are cut, so TOOLONG becomes TOOL.
TEST(PluginRecord, CopiesFixedFieldsWithoutTerminator) {
    const struct {
        const char* id;
        const char* name;
        const char* idBytes;     // 4 bytes
        const char* nameBytes;   // 16 bytes
    } cases[] = {
        {"KRX7", "Zod ZirEvarodive", "KRX7", "Zod ZirEvarodive"},
        {"AB", "Short", "AB\0\0", "Short\0\0\0\0\0\0\0\0\0\0\0"},
        {"TOOLONG", "A name longer than sixteen", "TOOL", "A name longer th"},
    };
    for (const auto& c : cases) {
        ffgl::Plugin plugin(description(c.id, c.name, false));
        const PluginInfoStruct& info = plugin.info();
        // The fields may lack a terminator, so a fixed number of bytes is compared. That also
        // checks the zero padding behind a short name.
        EXPECT_EQ(std::memcmp(info.PluginUniqueID, c.idBytes, 4), 0) << c.id;
        EXPECT_EQ(std::memcmp(info.PluginName, c.nameBytes, 16), 0) << c.name;
        EXPECT_EQ(info.APIMajorVersion, 2u);
        EXPECT_EQ(info.APIMinorVersion, 1u);
    }
}

// The instance pointer is null in these queries and GL is reported as not loading, so parameter
// facts have to be available before any instance exists.
TEST(PluginDispatch, AnswersParameterQueriesFromTheDescriptionInstance) {
    ffgl::Plugin plugin(description("TEST", "Test", false));
    EXPECT_EQ(plugin.dispatch(ffgl::kGetNumParameters, mixedUInt(0), nullptr).UIntValue, 2u);
    EXPECT_STREQ(static_cast<const char*>(plugin.dispatch(ffgl::kGetParameterName, mixedUInt(1), nullptr).PointerValue),
                 "Scope");
    EXPECT_EQ(plugin.dispatch(ffgl::kGetParameterType, mixedUInt(1), nullptr).UIntValue, ffgl::kTypeOption);
    EXPECT_FLOAT_EQ(asFloat(plugin.dispatch(ffgl::kGetParameterDefault, mixedUInt(0), nullptr)), 0.8f);
    EXPECT_EQ(plugin.dispatch(ffgl::kGetNumParameterElements, mixedUInt(1), nullptr).UIntValue, 2u);

    // Parameter 1, element 1. The same struct serves both queries: the name is Person, and the
    // value is the element's index as a float.
    GetParameterElementNameStruct element{1, 1};
    EXPECT_STREQ(static_cast<const char*>(
                     plugin.dispatch(ffgl::kGetParameterElementName, mixedPointer(&element), nullptr).PointerValue),
                 "Person");
    EXPECT_FLOAT_EQ(asFloat(plugin.dispatch(ffgl::kGetParameterElementValue, mixedPointer(&element), nullptr)), 1.0f);

    // The limits come back in the caller's struct, while the returned value is just the status.
    // Starting from -1 shows that both were written.
    GetRangeStruct range{0, {-1.0f, -1.0f}};
    EXPECT_EQ(plugin.dispatch(ffgl::kGetRange, mixedPointer(&range), nullptr).UIntValue, ffgl::kSuccess);
    EXPECT_EQ(range.range.min, 0.0f);
    EXPECT_EQ(range.range.max, 1.0f);

    // An effect without groups still answers success and leaves the buffer alone, so a caller
    // cannot take success to mean that a name was copied.
    char group[8] = "xxxxxxx";
    GetParamGroupStruct groupQuery{0, {group, sizeof group}};
    EXPECT_EQ(plugin.dispatch(ffgl::kGetParamGroup, mixedPointer(&groupQuery), nullptr).UIntValue, ffgl::kSuccess);
    EXPECT_STREQ(group, "xxxxxxx");  // no groups: nothing copied
}

TEST(PluginDispatch, BadIndicesAndNullPointersFailWithoutCrashing) {
    ffgl::Plugin plugin(description("TEST", "Test", false));
    // With two parameters the valid indices are 0 and 1, so 2 is the first one outside.
    const uint32_t past = 2;
    // The parameter is valid here and the element is not; badParam below has it the other way
    // round.
    GetParameterElementNameStruct badElement{1, 2};
    GetParameterElementNameStruct badParam{past, 0};
    GetRangeStruct badRange{past, {}};
    // The two ways a buffer can be unusable are kept apart: a null pointer with a length of 8, and
    // a real pointer with a length of 0.
    GetParamGroupStruct noBuffer{0, {nullptr, 8}};
    char buffer[4];
    GetParamGroupStruct zeroLength{0, {buffer, 0}};

    const struct {
        const char* name;
        uint32_t code;
        FFMixed input;
        // Selects the form of failure to expect: queries that answer with a text pointer fail with
        // null, the others with kFail.
        bool pointerResult;
    } cases[] = {
        {"name past the end", ffgl::kGetParameterName, mixedUInt(past), true},
        {"name huge index", ffgl::kGetParameterName, mixedUInt(0xFFFFFFFFu), true},
        {"default past the end", ffgl::kGetParameterDefault, mixedUInt(past), false},
        {"type past the end", ffgl::kGetParameterType, mixedUInt(past), false},
        {"elements past the end", ffgl::kGetNumParameterElements, mixedUInt(past), false},
        {"element name, bad element", ffgl::kGetParameterElementName, mixedPointer(&badElement), true},
        {"element name, bad parameter", ffgl::kGetParameterElementName, mixedPointer(&badParam), true},
        {"element name, null", ffgl::kGetParameterElementName, mixedPointer(nullptr), true},
        {"element value, bad element", ffgl::kGetParameterElementValue, mixedPointer(&badElement), false},
        {"element value, null", ffgl::kGetParameterElementValue, mixedPointer(nullptr), false},
        {"range past the end", ffgl::kGetRange, mixedPointer(&badRange), false},
        {"range null", ffgl::kGetRange, mixedPointer(nullptr), false},
        {"group null struct", ffgl::kGetParamGroup, mixedPointer(nullptr), false},
        {"group null buffer", ffgl::kGetParamGroup, mixedPointer(&noBuffer), false},
        {"group zero length", ffgl::kGetParamGroup, mixedPointer(&zeroLength), false},
        {"instantiate null viewport", ffgl::kInstantiateGL, mixedPointer(nullptr), false},
    };
    for (const auto& c : cases) {
        const FFMixed result = plugin.dispatch(c.code, c.input, nullptr);
        if (c.pointerResult)
            EXPECT_EQ(result.PointerValue, nullptr) << c.name;
        else
            EXPECT_EQ(result.UIntValue, ffgl::kFail) << c.name;
    }
}

// The address of a plain int is not null, yet it belongs to no effect. A null check alone would
// therefore not do: the dispatcher has to recognise its own instances before it uses the pointer.
TEST(PluginDispatch, InstanceCodesFailForNullOrUnknownInstances) {
    ffgl::Plugin plugin(description("TEST", "Test", false));
    int notAnInstance = 0;
    // Gives the codes an input that is not null, so that the failure comes from the instance.
    double seconds = 1.0;
    const uint32_t codes[] = {ffgl::kGetParameterDisplay, ffgl::kSetParameter, ffgl::kGetParameter,
                              ffgl::kGetInputStatus, ffgl::kProcessOpenGL, ffgl::kDeinstantiateGL,
                              ffgl::kSetTime, ffgl::kConnect, ffgl::kDisconnect, ffgl::kResize,
                              ffgl::kSetBeatInfo, ffgl::kSetHostInfo, ffgl::kSetSampleRate,
                              ffgl::kEnablePluginCap, ffgl::kGetParamDisplayName};
    for (void* instance : {static_cast<void*>(nullptr), static_cast<void*>(&notAnInstance)}) {
        for (uint32_t code : codes) {
            const FFMixed result = plugin.dispatch(code, mixedPointer(&seconds), instance);
            // The display text is the one answer in this list that is a pointer, so its failure is
            // null.
            if (code == ffgl::kGetParameterDisplay)
                EXPECT_EQ(result.PointerValue, nullptr) << code;
            else
                EXPECT_EQ(result.UIntValue, ffgl::kFail) << code;
        }
    }
}

TEST(PluginDispatch, UnknownAndRemovedCodesFail) {
    ffgl::Plugin plugin(description("TEST", "Test", false));
    for (uint32_t code : {1u, 3u, 11u, 12u, 14u, 24u, 99u, 1000u, 0xFFFFFFFFu})
        EXPECT_EQ(plugin.dispatch(code, mixedUInt(0), nullptr).UIntValue, ffgl::kFail) << code;
}

// An unknown capability such as 999 is answered with 0, the same as one that is not offered.
TEST(PluginDispatch, CapabilitiesAndInitialisation) {
    ffgl::Plugin plugin(description("TEST", "Test", false));
    const struct {
        uint32_t capability;
        uint32_t answer;
    } caps[] = {{5, 1}, {10, 1}, {11, 1}, {16, 0}, {0, 0}, {999, 0}};
    for (const auto& c : caps)
        EXPECT_EQ(plugin.dispatch(ffgl::kGetPluginCaps, mixedUInt(c.capability), nullptr).UIntValue, c.answer)
            << c.capability;
    // Initialising succeeds although loadGl reports false, so loading GL cannot be a condition of
    // this step.
    EXPECT_EQ(plugin.dispatch(ffgl::kInitialiseV2, mixedUInt(0), nullptr).UIntValue, ffgl::kSuccess);
    EXPECT_EQ(plugin.dispatch(ffgl::kDeinitialise, mixedUInt(0), nullptr).UIntValue, ffgl::kSuccess);
    // A parameter query after de-initialise brings the description instance back.
    EXPECT_EQ(plugin.dispatch(ffgl::kGetNumParameters, mixedUInt(0), nullptr).UIntValue, 2u);
}

// Here loadGl reports success, so instantiation gets past the loading step and fails for want of a
// current context.
TEST(PluginDispatch, InstantiationWithoutACurrentContextFailsWithTheFailPointer) {
    ffgl::Plugin plugin(description("TEST", "Test", true));
    FFGLViewportStruct viewport{0, 0, 64, 36};
    const FFMixed result = plugin.dispatch(ffgl::kInstantiateGL, mixedPointer(&viewport), nullptr);
    // The failure pointer is the 32-bit value widened to pointer size. It is not null, so a host
    // that tests for null alone would take it for an instance.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(result.PointerValue), uintptr_t{0xFFFFFFFFu});
    // A failed instantiation must leave nothing registered.
    EXPECT_EQ(plugin.liveInstances(), 0u);
}

// Result 0 and the missing GLX display both depend on the entry points being loaded. Any other
// result in the table is refused even when they are.
TEST(GlLoader, AcceptsNoGlxDisplayOnlyWithEntryPoints) {
    const struct {
        const char* name;
        unsigned glewResult;
        bool entryPoints;
        bool usable;
    } cases[] = {
        {"ok with entry points", 0, true, true},
        {"ok without entry points", 0, false, false},
        {"no GLX display, entry points loaded", ffglex::kGlewErrorNoGlxDisplay, true, true},
        {"no GLX display, entry points missing", ffglex::kGlewErrorNoGlxDisplay, false, false},
        {"no GL version", 1, true, false},
        {"GL version too low", 2, true, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ffglex::glewResultUsable(c.glewResult, c.entryPoints), c.usable) << c.name;
}
