#include "obs/hosted_instance.h"

#include <cmath>

#include "fxhost/host_error.h"
#include "fxhost/plugin/host_frame.h"
#include "fxhost/plugin/instance.h"
#include "obs/saved_gl_state.h"

namespace fxobs {

HostedInstance::HostedInstance(fxhost::Host& host, const OutputTarget& output) : host_(host), output_(output) {
    const FFGLViewportStruct viewport{0, 0, static_cast<FFGLuint>(output.width), static_cast<FFGLuint>(output.height)};
    const FFMixed result = call(ffgl::kInstantiateGL, ffgl::mixedPointer(&viewport));
    if (fxhost::instantiationFailed(result))
        throw fxhost::HostError("the plug-in refused to instantiate (INSTANTIATE_GL failed)");
    handle_ = result.PointerValue;
}

HostedInstance::~HostedInstance() { call(ffgl::kDeinstantiateGL, ffgl::mixedUInt(0)); }

FFMixed HostedInstance::call(std::uint32_t code, FFMixed input) {
    SavedGlState saved;
    return call(saved, code, input);
}

FFMixed HostedInstance::call(SavedGlState& saved, std::uint32_t code, FFMixed input) {
    saved.handOver(output_.framebuffer, output_.width, output_.height);
    const FFMixed result = host_.call(code, input, handle_);
    saved.unitsCheckedBack();
    return result;
}

bool HostedInstance::setParameter(std::uint32_t index, float value) {
    SetParameterStruct change{index, ffgl::mixedUInt(ffgl::floatToBits(value))};
    return call(ffgl::kSetParameter, ffgl::mixedPointer(&change)).UIntValue == ffgl::kSuccess;
}

bool HostedInstance::drawFrame(const FFGLTextureStruct& input, double seconds, float bpm) {
    double time = fxhost::hostTimeOfFrame(seconds);
    const double bars = time * bpm / 60.0 / 4.0;
    const SetBeatinfoStruct beat{bpm, static_cast<float>(bars - std::floor(bars))};
    // One save and restore of the host's state for the frame's three calls.
    SavedGlState saved;
    call(saved, ffgl::kSetTime, ffgl::mixedPointer(&time));
    call(saved, ffgl::kSetBeatInfo, ffgl::mixedPointer(&beat));

    saved.handOver(output_.framebuffer, output_.width, output_.height);
    glClear(GL_COLOR_BUFFER_BIT);  // the clear colour handed over is transparent black
    FFGLTextureStruct texture = input;
    FFGLTextureStruct* textures[] = {&texture};
    ProcessOpenGLStruct frame{1, textures, output_.framebuffer};
    const FFMixed result = host_.call(ffgl::kProcessOpenGL, ffgl::mixedPointer(&frame), handle_);
    saved.unitsCheckedBack();
    return result.UIntValue == ffgl::kSuccess;
}

}  // namespace fxobs
