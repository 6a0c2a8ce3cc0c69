// A minimal FFGL 2 effect for testing the host itself: it draws its input through,
// scaled by "Gain", and on request ("Leak") leaves one piece of GL state behind so the
// host's checks can be seen to catch it. Not a product; built next to ffgl_host.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "ffgl/abi.h"
#include "fxhost/gl/gl.h"

namespace {

constexpr float kGainMax = 2.0f;

// What "Leak" can leave behind after a frame.
enum Leak : std::uint32_t { kLeakNone, kLeakProgram, kLeakTexture, kLeakBlend, kLeakViewport, kLeakCount };
// Indexed by the Leak values, so the order must follow the enum.
constexpr const char* kLeakLabels[kLeakCount] = {"None", "Program", "Texture", "Blend", "Viewport"};

// One row of the table that answers the host's parameter queries; the row's index is the parameter
// number.
struct Parameter {
    const char* name;
    std::uint32_t type;
    float defaultValue;
    float max;
};
// The order is fixed: process() reads Gain as values[0] and Leak as values[1]. Leak's maximum is
// its last option, 4.
constexpr Parameter kParameters[] = {
    {"Gain", ffgl::kTypeStandard, 1.0f, kGainMax},
    {"Leak", ffgl::kTypeOption, 0.0f, kLeakCount - 1},
};
// Must match the number of rows above; it bounds the index checks and sizes each instance's
// values.
constexpr std::uint32_t kParameterCount = 2;

// plugMain hands out the addresses of this and extendedInfo, so both need static lifetime.
const PluginInfoStruct info{2, 1, {'H', 'T', 'S', 'T'}, {'f', 'x', 'h', 'o', 's', 't', ' ', 't', 'e', 's', 't'}, ffgl::kEffect};
const PluginExtendedInfoStruct extendedInfo{1, 0, "", "", 0, nullptr};

// Makes one triangle from gl_VertexID, without a vertex buffer. Vertices 0, 1 and 2 give corners
// (0,0), (2,0) and (0,2), hence positions (-1,-1), (3,-1) and (-1,3). That covers the whole
// viewport, and uv runs from 0 to maxUV across its visible part.
const char* const kVertexShader = R"(#version 410 core
uniform vec2 maxUV;
out vec2 uv;
void main() {
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    uv = corner * maxUV;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Gain scales alpha along with the colour.
const char* const kFragmentShader = R"(#version 410 core
uniform sampler2D inputTexture;
uniform float gain;
in vec2 uv;
out vec4 colour;
void main() { colour = texture(inputTexture, uv) * gain; }
)";

// Does not check the result: a shader that failed to compile makes the link fail, which linked()
// reports.
GLuint compile(GLenum stage, const char* text) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// The values and GL objects of one effect instance. Construction, drawing and destruction all need
// the host's GL context to be current.
struct Instance {
    float values[kParameterCount] = {kParameters[0].defaultValue, kParameters[1].defaultValue};
    GLuint program = 0;
    // Holds no attributes, but a core profile draws only with a vertex array bound.
    GLuint vertexArray = 0;

    Instance() {
        const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
        const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        // An attached shader is only marked here; GL frees it when the program goes.
        glDeleteShader(vs);
        glDeleteShader(fs);
        glGenVertexArrays(1, &vertexArray);
    }
    ~Instance() {
        glDeleteProgram(program);
        glDeleteVertexArrays(1, &vertexArray);
    }
    bool linked() const {
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        return ok == GL_TRUE;
    }

    // Draws the first input into whatever framebuffer and viewport the host has set. Unusable
    // input returns false before any GL state is touched.
    bool process(const ProcessOpenGLStruct& frame) {
        if (frame.numInputTextures < 1 || !frame.inputTextures || !frame.inputTextures[0]) return false;
        const FFGLTextureStruct& input = *frame.inputTextures[0];
        if (input.Width == 0 || input.Height == 0 || input.HardwareWidth == 0 || input.HardwareHeight == 0) return false;
        glUseProgram(program);
        // The picture may fill only part of its texture: 640 pixels in a hardware width of 1024
        // give a maxUV.x of 0.625, which keeps the unused part out of the drawing.
        glUniform2f(glGetUniformLocation(program, "maxUV"), float(input.Width) / input.HardwareWidth,
                    float(input.Height) / input.HardwareHeight);
        glUniform1f(glGetUniformLocation(program, "gain"), values[0]);
        // The sampler reads unit 0, so the bind below relies on unit 0 being the active one.
        glUniform1i(glGetUniformLocation(program, "inputTexture"), 0);
        glBindTexture(GL_TEXTURE_2D, input.Handle);
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // The bindings go back to 0 before leak() runs; in the other order this would wipe out a
        // leaked program or texture.
        glBindVertexArray(0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(0);
        // The option arrives as a float and is cut to an integer: 2.0 selects kLeakTexture.
        leak(static_cast<std::uint32_t>(values[1]), input.Handle);
        return true;
    }

    void leak(std::uint32_t what, GLuint texture) {
        switch (what) {
        case kLeakProgram: glUseProgram(program); break;
        case kLeakTexture: glBindTexture(GL_TEXTURE_2D, texture); break;
        case kLeakBlend: glEnable(GL_BLEND); break;
        case kLeakViewport: glViewport(0, 0, 1, 1); break;
        // kLeakNone and values outside the list change nothing.
        default: break;
        }
    }
};

// Float parameters travel as their bit pattern in an unsigned field: 1.0f becomes 0x3F800000.
// memcpy reinterprets the bits without breaking the aliasing rules; bitsFloat is the inverse.
std::uint32_t floatBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bitsFloat(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

FFMixed fail() { return ffgl::mixedUInt(ffgl::kFail); }
FFMixed success() { return ffgl::mixedUInt(ffgl::kSuccess); }
FFMixed answer(bool ok) { return ok ? success() : fail(); }

// Answers from the constant tables alone, so it needs no instance. The code decides whether input
// holds a number or a pointer.
FFMixed parameterQuery(std::uint32_t code, FFMixed input) {
    // Dereferenced only in the two element cases below; for most other codes the input is a
    // number.
    const auto* element = static_cast<const GetParameterElementNameStruct*>(input.PointerValue);
    switch (code) {
    case ffgl::kGetNumParameters: return ffgl::mixedUInt(kParameterCount);
    case ffgl::kGetParameterName:
        return input.UIntValue < kParameterCount ? ffgl::mixedPointer(kParameters[input.UIntValue].name)
                                                 : ffgl::mixedPointer(nullptr);
    case ffgl::kGetParameterType:
        return input.UIntValue < kParameterCount ? ffgl::mixedUInt(kParameters[input.UIntValue].type) : fail();
    case ffgl::kGetParameterDefault:
        return input.UIntValue < kParameterCount ? ffgl::mixedUInt(floatBits(kParameters[input.UIntValue].defaultValue))
                                                 : fail();
    // Only parameter 1, Leak, has elements.
    case ffgl::kGetNumParameterElements: return input.UIntValue == 1 ? ffgl::mixedUInt(kLeakCount) : fail();
    case ffgl::kGetParameterElementName:
        return element && element->ParameterNumber == 1 && element->ElementNumber < kLeakCount
                   ? ffgl::mixedPointer(kLeakLabels[element->ElementNumber])
                   : ffgl::mixedPointer(nullptr);
    // An element's value is its index as a float, so Blend gives 3.0, which process() turns back
    // into kLeakBlend.
    case ffgl::kGetParameterElementValue:
        return element && element->ParameterNumber == 1 && element->ElementNumber < kLeakCount
                   ? ffgl::mixedUInt(floatBits(static_cast<float>(element->ElementNumber)))
                   : fail();
    // The result goes into the host's own struct: 0 to 2 for Gain, 0 to 4 for Leak.
    case ffgl::kGetRange: {
        auto* range = static_cast<GetRangeStruct*>(input.PointerValue);
        if (!range || range->parameterNumber >= kParameterCount) return fail();
        range->range = {0.0f, kParameters[range->parameterNumber].max};
        return success();
    }
    default: return fail();
    }
}

// Handles the codes that act on one live instance; a null struct pointer or an unknown parameter
// number gives fail().
FFMixed instanceCall(std::uint32_t code, FFMixed input, Instance& instance) {
    switch (code) {
    case ffgl::kProcessOpenGL: {
        const auto* frame = static_cast<const ProcessOpenGLStruct*>(input.PointerValue);
        return answer(frame && instance.process(*frame));
    }
    case ffgl::kSetParameter: {
        const auto* change = static_cast<const SetParameterStruct*>(input.PointerValue);
        if (!change || change->ParameterNumber >= kParameterCount) return fail();
        // Stored as given; the new value takes effect at the next process().
        instance.values[change->ParameterNumber] = bitsFloat(change->NewParameterValue.UIntValue);
        return success();
    }
    case ffgl::kGetParameter:
        return input.UIntValue < kParameterCount ? ffgl::mixedUInt(floatBits(instance.values[input.UIntValue])) : fail();
    case ffgl::kGetParamDisplayName: {
        const auto* request = static_cast<const GetParamDisplayNameStruct*>(input.PointerValue);
        if (!request || request->parameterNumber >= kParameterCount || !request->stringBuffer.address) return fail();
        const char* name = kParameters[request->parameterNumber].name;
        // Copies the characters without a terminating zero and at most maxToWrite of them: a limit
        // of 3 turns Gain into Gai.
        std::memcpy(request->stringBuffer.address, name, std::min<size_t>(std::strlen(name), request->stringBuffer.maxToWrite));
        return success();
    }
    // Accepted but not stored, because the picture depends on neither time, beat nor size.
    case ffgl::kSetTime:
    case ffgl::kSetBeatInfo:
    case ffgl::kResize: return answer(input.PointerValue != nullptr);
    default: return fail();
    }
}

}  // namespace

// The single entry point. Codes not listed here are routed by instanceId: with an instance to
// instanceCall, without one to parameterQuery.
extern "C" __attribute__((visibility("default"))) FFMixed plugMain(std::uint32_t code, FFMixed input, void* instanceId) {
    auto* instance = static_cast<Instance*>(instanceId);
    switch (code) {
    case ffgl::kGetInfo: return ffgl::mixedPointer(&info);
    case ffgl::kGetExtendedInfo: return ffgl::mixedPointer(&extendedInfo);
    // Nothing to set up or tear down globally, since the GL objects belong to the instances.
    case ffgl::kInitialiseV2:
    case ffgl::kDeinitialise: return success();
    case ffgl::kGetPluginCaps:
        // Gives 1 for these three capabilities, so the effect takes exactly one input, and 0 for
        // the rest.
        return ffgl::mixedUInt(input.UIntValue == ffgl::kCapMinInputFrames || input.UIntValue == ffgl::kCapMaxInputFrames ||
                               input.UIntValue == ffgl::kCapSetTime);
    case ffgl::kInstantiateGL: {
        if (!input.PointerValue) return fail();
        auto created = std::make_unique<Instance>();
        // Once linked, the instance belongs to the host until kDeinstantiateGL; otherwise the
        // unique_ptr deletes it on return.
        return created->linked() ? ffgl::mixedPointer(created.release()) : fail();
    }
    case ffgl::kDeinstantiateGL:
        if (!instance) return fail();
        {
            const std::unique_ptr<Instance> owned(instance);  // taken back from the host, deleted here
        }
        return success();
    default:
        if (instance) return instanceCall(code, input, *instance);
        return parameterQuery(code, input);
    }
}
