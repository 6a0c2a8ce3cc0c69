#include "fxhost/plugin/instance.h"

#include <cstdint>
#include <cstring>

#include "fxhost/host_error.h"

namespace fxhost {
namespace {

std::unique_ptr<RenderTarget> makeOutput(int width, int height, GLenum format) {
    auto target = std::make_unique<RenderTarget>(width, height, format);
    if (!target->complete())
        throw HostError("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                        " output framebuffer");
    return target;
}

// The host's framebuffer and viewport, bound around one call.
struct OutputBinding {
    explicit OutputBinding(const RenderTarget& target)
        : framebuffer(target.framebuffer()), viewport(0, 0, target.width(), target.height()) {}
    ScopedFramebuffer framebuffer;
    ScopedViewport viewport;
};

}  // namespace

bool instantiationFailed(const FFMixed& result) {
    return result.PointerValue == nullptr ||
           result.PointerValue == reinterpret_cast<void*>(static_cast<std::uintptr_t>(ffgl::kFail));
}

Instance::Instance(Host& host, int width, int height, GLenum outputFormat) : host_(host), outputFormat_(outputFormat) {
    host_.context().makeCurrent();
    output_ = makeOutput(width, height, outputFormat_);
    clearOutput({0, 0, 0, 0});
    const FFGLViewportStruct viewport{0, 0, static_cast<FFGLuint>(width), static_cast<FFGLuint>(height)};
    OutputBinding bind(*output_);
    const FFMixed result = host_.call(ffgl::kInstantiateGL, ffgl::mixedPointer(&viewport));
    if (instantiationFailed(result))
        throw HostError("the plug-in refused to instantiate (INSTANTIATE_GL failed)");
    handle_ = result.PointerValue;
}

Instance::~Instance() {
    try {
        call(ffgl::kDeinstantiateGL);
    } catch (const HostError&) {
        // The context could not be made current; nothing more can be done for the instance.
    }
}

FFMixed Instance::call(std::uint32_t code, FFMixed input) {
    host_.context().makeCurrent();
    OutputBinding bind(*output_);
    return host_.call(code, input, handle_);
}

bool Instance::setTime(double seconds) {
    return call(ffgl::kSetTime, ffgl::mixedPointer(&seconds)).UIntValue == ffgl::kSuccess;
}

bool Instance::setBeat(float bpm, float barPhase) {
    const SetBeatinfoStruct beat{bpm, barPhase};
    return call(ffgl::kSetBeatInfo, ffgl::mixedPointer(&beat)).UIntValue == ffgl::kSuccess;
}

bool Instance::setParameter(std::uint32_t index, float value) {
    SetParameterStruct change{index, ffgl::mixedUInt(ffgl::floatToBits(value))};
    return call(ffgl::kSetParameter, ffgl::mixedPointer(&change)).UIntValue == ffgl::kSuccess;
}

bool Instance::setParameter(const PluginDescription& description, std::string_view name, float value) {
    const ParameterInfo* parameter = findParameter(description, name);
    if (!parameter) throw HostError("the plug-in has no parameter '" + std::string(name) + "'");
    return setParameter(parameter->index, value);
}

bool Instance::resize(int width, int height) {
    host_.context().makeCurrent();
    output_ = makeOutput(width, height, outputFormat_);
    clearOutput({0, 0, 0, 0});
    const FFGLViewportStruct viewport{0, 0, static_cast<FFGLuint>(width), static_cast<FFGLuint>(height)};
    return call(ffgl::kResize, ffgl::mixedPointer(&viewport)).UIntValue == ffgl::kSuccess;
}

bool Instance::process(const InputTexture& input) {
    FFGLTextureStruct texture = input.record();
    FFGLTextureStruct* textures[] = {&texture};
    return process(ProcessOpenGLStruct{1, textures, output_->framebuffer()});
}

bool Instance::process(const ProcessOpenGLStruct& frame) {
    ProcessOpenGLStruct copy = frame;
    return call(ffgl::kProcessOpenGL, ffgl::mixedPointer(&copy)).UIntValue == ffgl::kSuccess;
}

void Instance::clearOutput(const std::array<float, 4>& rgba) {
    host_.context().makeCurrent();
    OutputBinding bind(*output_);
    glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
}

Image Instance::readOutput() {
    host_.context().makeCurrent();
    return output_->read();
}

std::vector<float> Instance::readOutputFloats() {
    host_.context().makeCurrent();
    return output_->readFloats();
}

}  // namespace fxhost
