// The FFGL 2.x binary interface: entry-point types, function codes and records.
// Written from the public description of the interface; shared by the plug-in and
// the headless host.
#pragma once

#include <cstdint>
#include <cstring>

extern "C" {

// Fixes the memory layout and the numbers that a host and a plug-in must agree on when they meet
// through one C entry point. A call passes a function code and an FFMixed, whose meaningful member
// depends on that code: a 32-bit number or a pointer, for instance to one of the records below.
// The reply comes back in the same union. Records are read by position across a binary boundary,
// so reordering, resizing or inserting a field breaks calls between separately built modules. The
// helpers at the end fill the union and convert parameter values.
typedef union FFMixed {
    uint32_t UIntValue;
    void* PointerValue;
} FFMixed;

typedef FFMixed (*FFPlugMainFn)(uint32_t functionCode, FFMixed inputValue, void* instanceID);
typedef void (*FFLogFn)(char* message);
typedef void (*FFSetLogCallbackFn)(FFLogFn logFn);

typedef unsigned int FFGLuint;  // GLuint on every platform we build for

struct PluginInfoStruct {
    uint32_t APIMajorVersion;
    uint32_t APIMinorVersion;
    // Four characters leave no room for a NUL, so compare them by length and not as a C string.
    char PluginUniqueID[4];
    char PluginName[16];
    uint32_t PluginType;
};

struct PluginExtendedInfoStruct {
    uint32_t PluginMajorVersion;
    uint32_t PluginMinorVersion;
    const char* Description;
    const char* About;
    uint32_t FreeFrameExtendedDataSize;
    void* FreeFrameExtendedDataBlock;
};

struct SetParameterStruct {
    uint32_t ParameterNumber;
    // The union is pointer-aligned, so a 64-bit build has four bytes of padding before it.
    FFMixed NewParameterValue;
};

struct FFGLViewportStruct {
    FFGLuint x, y, width, height;
};

struct FFGLTextureStruct {
    uint32_t Width, Height;
    // The allocated texture can be larger than the picture in it: 1920 of 2048 columns means the
    // picture ends at texture coordinate 0.9375.
    uint32_t HardwareWidth, HardwareHeight;
    FFGLuint Handle;
};

struct ProcessOpenGLStruct {
    uint32_t numInputTextures;
    // An array of numInputTextures pointers, not an array of records.
    FFGLTextureStruct** inputTextures;
    FFGLuint HostFBO;
};

struct SetBeatinfoStruct {
    float bpm;
    float barPhase;
};

struct SetHostinfoStruct {
    const char* name;
    const char* version;
};

struct GetParameterElementNameStruct {
    uint32_t ParameterNumber;
    uint32_t ElementNumber;
};

typedef GetParameterElementNameStruct GetParameterElementValueStruct;

struct RangeStruct {
    float min;
    float max;
};

struct GetRangeStruct {
    uint32_t parameterNumber;
    RangeStruct range;
};

struct GetStringStructTag {
    char* address;
    uint32_t maxToWrite;
};

struct GetParamGroupStruct {
    uint32_t parameterNumber;
    GetStringStructTag stringBuffer;
};

typedef GetParamGroupStruct GetParamDisplayNameStruct;

}  // extern "C"

namespace ffgl {

constexpr uint32_t kSuccess = 0;
constexpr uint32_t kFail = 0xFFFFFFFFu;

// The values have gaps and belong to the interface; renumbering one would make a call reach a
// different function.
enum Code : uint32_t {
    kGetInfo = 0,
    kDeinitialise = 2,
    kGetNumParameters = 4,
    kGetParameterName = 5,
    kGetParameterDefault = 6,
    kGetParameterDisplay = 7,
    kSetParameter = 8,
    kGetParameter = 9,
    kGetPluginCaps = 10,
    kGetExtendedInfo = 13,
    kGetParameterType = 15,
    kGetInputStatus = 16,
    kProcessOpenGL = 17,
    kInstantiateGL = 18,
    kDeinstantiateGL = 19,
    kSetTime = 20,
    kConnect = 21,
    kDisconnect = 22,
    kResize = 23,
    kGetNumParameterElements = 31,
    kInitialiseV2 = 34,
    kGetParameterElementName = 35,
    kGetParameterElementValue = 36,
    kSetBeatInfo = 38,
    kSetHostInfo = 39,
    kSetSampleRate = 40,
    kGetRange = 41,
    kEnablePluginCap = 49,
    kGetParamGroup = 50,
    kGetParamDisplayName = 51,
};

enum Capability : uint32_t {
    kCapSetTime = 5,
    kCapMinInputFrames = 10,
    kCapMaxInputFrames = 11,
    kCapTopLeftTextureOrientation = 16,
};

enum ParamType : uint32_t {
    kTypeBoolean = 0,
    kTypeEvent = 1,
    kTypeStandard = 10,
    kTypeOption = 11,
    kTypeText = 100,
};

enum PluginType : uint32_t { kEffect = 0, kSource = 1, kMixer = 2 };

inline FFMixed mixedUInt(uint32_t v) {
    FFMixed m;
    // Clearing the pointer first sets the whole union, so on a 64-bit build the four bytes beside
    // the number are zero.
    m.PointerValue = nullptr;
    m.UIntValue = v;
    return m;
}

inline FFMixed mixedPointer(const void* p) {
    FFMixed m;
    // The cast only fits the union's type; a receiver must still not write to an object that is
    // const.
    m.PointerValue = const_cast<void*>(p);
    return m;
}

// Parameter values travel as the bits of a 32-bit float in a uint32.
inline uint32_t floatToBits(float value) {
    uint32_t bits = 0;
    // Copies the bit pattern without converting the number: 1.0f becomes 0x3F800000, not 1.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float bitsToFloat(uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace ffgl
