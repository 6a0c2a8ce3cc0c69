#include "fuzz_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fxhost/plugin/instance.h"
#include "fxhost/clip/sample_clip.h"
#include "fxlinked/linked_plugin.h"

namespace fxfuzz {
namespace {

constexpr std::size_t kMaxInstances = 4;
constexpr int kMaxCalls = 48;
constexpr int kMaxFrames = 4;  // each frame costs the software renderer a fair fraction of a second
constexpr int kOutputWidth = 40;
constexpr int kOutputHeight = 24;

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

bool failed(const FFMixed& result) { return result.UIntValue == ffgl::kFail; }

// The GL viewport a host sets around a call: mostly its output's, sometimes none, odd or
// far larger than any framebuffer (GL clamps it to its own limit).
struct GlViewport {
    GLint width, height;
};
GlViewport pickGlViewport(FuzzInput& in) {
    static constexpr GlViewport kViewports[] = {{kOutputWidth, kOutputHeight}, {0, 0},     {1, 1},
                                                {7, 5},      {320, 180},  {2048, 2048}, {4096, 4096},
                                                {16384, 16}, {16, 16384}};
    constexpr std::uint32_t kCount = sizeof kViewports / sizeof kViewports[0];
    const std::uint32_t pick = in.below(kCount + 6);
    return pick < kCount ? kViewports[pick] : kViewports[0];
}

FFGLViewportStruct pickViewportRecord(FuzzInput& in) {
    const bool offset = in.below(8) == 0;
    FFGLViewportStruct viewport{};
    viewport.x = offset ? in.pickSize() : 0;
    viewport.y = offset ? in.pickSize() : 0;
    viewport.width = in.pickSize();
    viewport.height = in.pickSize();
    return viewport;
}

// The host's input pictures: one texel, an odd size, and a picture inside a larger texture.
struct InputShape {
    int width, height, padding;
};
constexpr InputShape kInputShapes[] = {{1, 1, 0}, {7, 5, 0}, {48, 27, 3}};

// The codes whose input is a pointer: a host hands them null or a record, never a number
// (a number there would be an address the plug-in cannot check).
bool takesPointer(std::uint32_t code) {
    switch (code) {
        case ffgl::kSetParameter: case ffgl::kProcessOpenGL: case ffgl::kInstantiateGL: case ffgl::kSetTime:
        case ffgl::kResize: case ffgl::kGetParameterElementName: case ffgl::kGetParameterElementValue:
        case ffgl::kSetBeatInfo: case ffgl::kSetHostInfo: case ffgl::kGetRange: case ffgl::kGetParamGroup:
        case ffgl::kGetParamDisplayName:
            return true;
        default:
            return false;
    }
}

// A returned string must be readable and terminated (the sanitizer checks the reading).
void checkString(const char* text, std::size_t limit, const char* what) {
    if (!text) return;
    if (std::strlen(text) > limit)
        broken(std::string(what) + " returned a string longer than " + std::to_string(limit));
}

// Pointer answers a host dereferences: they must be null or point at what they promise.
void checkPointerAnswer(std::uint32_t code, const FFMixed& result) {
    if (!result.PointerValue) return;
    switch (code) {
        case ffgl::kGetInfo: {
            PluginInfoStruct info;
            std::memcpy(&info, result.PointerValue, sizeof info);
            break;
        }
        case ffgl::kGetExtendedInfo: {
            PluginExtendedInfoStruct info;
            std::memcpy(&info, result.PointerValue, sizeof info);
            checkString(info.Description, 4096, "GET_EXTENDED_INFO");
            checkString(info.About, 4096, "GET_EXTENDED_INFO");
            break;
        }
        case ffgl::kGetParameterName:
        case ffgl::kGetParameterElementName:
            checkString(static_cast<const char*>(result.PointerValue), 4096, "a name query");
            break;
        case ffgl::kGetParameterDisplay:
            checkString(static_cast<const char*>(result.PointerValue), 16, "GET_PARAMETER_DISPLAY");
            break;
        default:
            break;
    }
}

void clearOutput(const fxhost::RenderTarget& output) {
    fxhost::ScopedFramebuffer bind(output.framebuffer());
    fxhost::ScopedViewport viewport(0, 0, output.width(), output.height());
    glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
}

// The first texel with a channel that is not finite, as text; empty when none.
std::string firstNonFiniteTexel(const fxhost::RenderTarget& output) {
    const std::vector<float> texels = output.readFloats();
    for (std::size_t i = 0; i < texels.size(); ++i) {
        if (std::isfinite(texels[i])) continue;
        const std::size_t texel = i / 4;
        return "texel (" + std::to_string(texel % static_cast<std::size_t>(output.width())) + ", " +
               std::to_string(texel / static_cast<std::size_t>(output.width())) + ") channel " +
               std::to_string(i % 4) + " is " + std::to_string(texels[i]);
    }
    return {};
}

}  // namespace

FuzzSession::FuzzSession() : plugin_(&fxlinked::plugMain, "linked plug-in") {
    fxhost::GlContextOptions options;
    options.debug = true;
    for (Side& side : sides_) {
        side.context = fxhost::createGlContext(options);
        side.host = std::make_unique<fxhost::Host>(plugin_, *side.context);
        side.output = std::make_unique<fxhost::RenderTarget>(kOutputWidth, kOutputHeight, GL_RGBA32F);
        if (!side.output->complete()) broken("no float output framebuffer");
        fxhost::GlTexture once;
        side.deletedTexture = once.id();
        fxhost::ScopedTexture2D bind(once.id());  // a name becomes a texture when first bound
    }
    parameterCount_ = sides_[0].host->callUInt(ffgl::kGetNumParameters);
}

FuzzSession::Slot* FuzzSession::slotOf(void* handle) {
    for (Slot& slot : slots_)
        if (slot.handle == handle) return &slot;
    return nullptr;
}

FuzzSession::Target FuzzSession::pickTarget(FuzzInput& in) {
    Target target;
    target.side = static_cast<int>(in.below(2));
    const std::uint32_t pick = in.below(10);
    if (pick == 0) {
        target.handle = nullptr;
    } else if (pick == 1 && !released_.empty()) {
        target.handle = released_[in.below(static_cast<std::uint32_t>(released_.size()))];
    } else if (pick == 2) {
        target.handle = reinterpret_cast<void*>(static_cast<std::uintptr_t>(in.u32()) | 1u);
    } else if (!slots_.empty()) {
        target.handle = slots_[in.below(static_cast<std::uint32_t>(slots_.size()))].handle;
    }
    // A released handle may have been given to a new instance since; the host then talks
    // to that instance, in its context.
    if (const Slot* slot = slotOf(target.handle)) {
        target.side = slot->side;
        target.live = true;
    }
    return target;
}

FFMixed FuzzSession::call(int side, std::uint32_t code, FFMixed input, void* instance, FuzzInput& in) {
    Side& s = sides_[static_cast<std::size_t>(side)];
    s.context->makeCurrent();
    const GlViewport glViewport = pickGlViewport(in);
    fxhost::ScopedFramebuffer framebuffer(s.output->framebuffer());
    fxhost::ScopedViewport viewport(0, 0, glViewport.width, glViewport.height);
    return s.host->call(code, input, instance);
}

void FuzzSession::instantiate(FuzzInput& in) {
    if (slots_.size() >= kMaxInstances) return deinstantiate(in);
    const int side = static_cast<int>(in.below(2));
    FFGLViewportStruct viewport = pickViewportRecord(in);
    const bool nullRecord = in.below(16) == 0;
    const FFMixed result =
        call(side, ffgl::kInstantiateGL, ffgl::mixedPointer(nullRecord ? nullptr : &viewport), nullptr, in);
    const bool refused = fxhost::instantiationFailed(result);
    if (nullRecord && !refused) broken("INSTANTIATE_GL with a null viewport succeeded");
    if (refused) return;
    if (slotOf(result.PointerValue)) broken("INSTANTIATE_GL returned the handle of a live instance");
    slots_.push_back({result.PointerValue, side, 0.0, 0});
    released_.erase(std::remove(released_.begin(), released_.end(), result.PointerValue), released_.end());
}

void FuzzSession::deinstantiate(FuzzInput& in) {
    const Target target = pickTarget(in);
    const FFMixed result = call(target.side, ffgl::kDeinstantiateGL, ffgl::mixedUInt(0), target.handle, in);
    if (!target.live) {
        if (!failed(result)) broken("DEINSTANTIATE_GL of a handle that is no instance did not fail");
        return;
    }
    if (result.UIntValue != ffgl::kSuccess) broken("DEINSTANTIATE_GL of a live instance failed");
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.handle == target.handle; }),
                 slots_.end());
    released_.push_back(target.handle);
}

void FuzzSession::setParameter(FuzzInput& in) {
    const Target target = pickTarget(in);
    const std::uint32_t index = in.below(4) == 0 ? in.pickSize() : in.below(std::max(parameterCount_, 1u));
    const float value = in.pickFloat();
    SetParameterStruct change{index, ffgl::mixedUInt(ffgl::floatToBits(value))};
    const bool nullInput = in.below(16) == 0;
    const FFMixed result =
        call(target.side, ffgl::kSetParameter, ffgl::mixedPointer(nullInput ? nullptr : &change), target.handle, in);
    if ((!target.live || nullInput || index >= parameterCount_) && !failed(result))
        broken("SET_PARAMETER without an instance, a record or a valid index did not fail");
}

void FuzzSession::setTime(FuzzInput& in) {
    const Target target = pickTarget(in);
    Slot* slot = slotOf(target.handle);
    const double time = in.pickTime(slot ? slot->lastTime : 0.0);
    const bool nullInput = in.below(16) == 0;
    const FFMixed result =
        call(target.side, ffgl::kSetTime, ffgl::mixedPointer(nullInput ? nullptr : &time), target.handle, in);
    if (slot && !nullInput && std::isfinite(time)) slot->lastTime = time;
    if ((!target.live || nullInput) && !failed(result)) broken("SET_TIME without an instance or a time did not fail");
}

void FuzzSession::setBeat(FuzzInput& in) {
    const Target target = pickTarget(in);
    const SetBeatinfoStruct beat{in.pickFloat(), in.pickFloat()};
    const bool nullInput = in.below(16) == 0;
    const FFMixed result =
        call(target.side, ffgl::kSetBeatInfo, ffgl::mixedPointer(nullInput ? nullptr : &beat), target.handle, in);
    if ((!target.live || nullInput) && !failed(result))
        broken("SET_BEATINFO without an instance or a record did not fail");
}

void FuzzSession::resize(FuzzInput& in) {
    const Target target = pickTarget(in);
    const FFGLViewportStruct viewport = pickViewportRecord(in);
    const bool nullInput = in.below(16) == 0;
    const FFMixed result =
        call(target.side, ffgl::kResize, ffgl::mixedPointer(nullInput ? nullptr : &viewport), target.handle, in);
    if ((!target.live || nullInput) && !failed(result)) broken("RESIZE without an instance or a record did not fail");
}

void FuzzSession::process(FuzzInput& in) {
    if (framesLeft_ <= 0) return;
    --framesLeft_;
    const Target target = pickTarget(in);
    Side& side = sides_[static_cast<std::size_t>(target.side)];
    side.context->makeCurrent();

    const std::uint32_t shape = in.below(3);
    const InputShape& s = kInputShapes[shape];
    Slot* slot = slotOf(target.handle);
    fxhost::InputTexture& input = side.inputs[shape];
    input.upload(fxhost::performerFrame(s.width, s.height, slot ? slot->frame++ : 0), s.padding);

    // The texture record: as it should be, or with sizes or a name a confused host sends.
    FFGLTextureStruct record = input.record();
    switch (in.below(10)) {
        case 0: record.Width = in.pickSize(); record.Height = in.pickSize(); break;
        case 1: record.HardwareWidth = in.pickSize(); record.HardwareHeight = in.pickSize(); break;
        case 2:
            record.Width = in.pickSize(); record.Height = in.pickSize();
            record.HardwareWidth = in.pickSize(); record.HardwareHeight = in.pickSize();
            break;
        case 3: {
            const GLuint names[] = {0, side.deletedTexture, 0x7FFFFFF0u, 0xFFFFFFFFu};
            record.Handle = names[in.below(4)];
            break;
        }
        default: break;
    }
    FFGLTextureStruct* entries[] = {&record, &record};
    FFGLTextureStruct* nullEntries[] = {nullptr, nullptr};
    ProcessOpenGLStruct frame{1, entries, side.output->framebuffer()};
    bool usable = true;
    switch (in.below(12)) {
        case 0: frame.numInputTextures = 0; usable = false; break;
        case 1: frame.numInputTextures = 2; break;
        case 2: frame.numInputTextures = 0xFFFFFFFFu; break;  // only the first entry is ever read
        case 3: frame.inputTextures = nullptr; usable = false; break;
        case 4: frame.inputTextures = nullEntries; usable = false; break;
        case 5: frame.HostFBO = in.u32(); break;
        default: break;
    }
    const bool nullInput = in.below(24) == 0;
    clearOutput(*side.output);
    const FFMixed result =
        call(target.side, ffgl::kProcessOpenGL, ffgl::mixedPointer(nullInput ? nullptr : &frame), target.handle, in);
    if ((!target.live || nullInput || !usable) && !failed(result))
        broken("PROCESS_OPENGL without an instance or an input did not fail");
    if (result.UIntValue != ffgl::kSuccess) return;
    side.context->makeCurrent();
    const std::string nonFinite = firstNonFiniteTexel(*side.output);
    if (!nonFinite.empty()) broken("PROCESS_OPENGL drew a non-finite value: " + nonFinite);
}

void FuzzSession::query(FuzzInput& in) {
    const Target target = pickTarget(in);
    const std::uint32_t index = in.below(4) == 0 ? in.pickSize() : in.below(std::max(parameterCount_, 1u));
    const bool bad = !target.live || index >= parameterCount_;
    switch (in.below(4)) {
        case 0: {
            const FFMixed result = call(target.side, ffgl::kGetParameter, ffgl::mixedUInt(index), target.handle, in);
            if (bad && !failed(result)) broken("GET_PARAMETER without an instance or a valid index did not fail");
            break;
        }
        case 1: {
            const FFMixed result =
                call(target.side, ffgl::kGetParameterDisplay, ffgl::mixedUInt(index), target.handle, in);
            if (bad && result.PointerValue) broken("GET_PARAMETER_DISPLAY without an instance or index answered");
            checkPointerAnswer(ffgl::kGetParameterDisplay, result);
            break;
        }
        case 2: {
            char buffer[64] = {};
            const std::uint32_t sizes[] = {0, 1, 7, sizeof buffer};
            GetParamDisplayNameStruct query{index, {in.below(8) == 0 ? nullptr : buffer, sizes[in.below(4)]}};
            const FFMixed result =
                call(target.side, ffgl::kGetParamDisplayName, ffgl::mixedPointer(&query), target.handle, in);
            if ((bad || !query.stringBuffer.address || query.stringBuffer.maxToWrite == 0) && !failed(result))
                broken("GET_PARAM_DISPLAY_NAME without an instance, index or buffer did not fail");
            break;
        }
        default: {
            const std::uint32_t input = in.flag() ? 0 : in.pickSize();
            const FFMixed result = call(target.side, ffgl::kGetInputStatus, ffgl::mixedUInt(input), target.handle, in);
            if ((!target.live || input != 0) && !failed(result))
                broken("GET_INPUT_STATUS without an instance or of a missing input did not fail");
            break;
        }
    }
}

void FuzzSession::anyCode(FuzzInput& in) {
    static constexpr std::uint32_t kCodes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                               20, 21, 22, 23, 31, 34, 35, 36, 38, 39, 40, 41, 49, 50, 51, 99};
    constexpr std::uint32_t kCount = sizeof kCodes / sizeof kCodes[0];
    const std::uint32_t pick = in.below(kCount + 3);
    std::uint32_t code = pick < kCount ? kCodes[pick] : in.u32();
    // Instances come and go, and frames are drawn, only through their own steps.
    if (code == ffgl::kProcessOpenGL || code == ffgl::kInstantiateGL || code == ffgl::kDeinstantiateGL) code = 99;
    const Target target = pickTarget(in);

    // The input: a number, null, or a record filled from the fuzz input (with valid
    // addresses wherever the record holds a pointer the plug-in writes through or reads).
    alignas(8) std::uint8_t scratch[64] = {};
    char text[64] = {};
    SetHostinfoStruct hostInfo{in.flag() ? "fuzz" : nullptr, in.flag() ? "1.0" : nullptr};
    GetParamGroupStruct stringQuery{in.below(std::max(parameterCount_, 1u)) + (in.below(8) == 0 ? parameterCount_ : 0),
                                    {in.below(8) == 0 ? nullptr : text, static_cast<std::uint32_t>(in.below(4)) * 21}};
    FFMixed input = ffgl::mixedUInt(0);
    switch (in.below(4)) {
        case 0:
            if (!takesPointer(code)) input = ffgl::mixedUInt(in.flag() ? in.below(64) : in.pickSize());
            break;
        case 1: input = ffgl::mixedPointer(nullptr); break;
        default:
            if (code == ffgl::kSetHostInfo) {
                input = ffgl::mixedPointer(&hostInfo);
            } else if (code == ffgl::kGetParamGroup || code == ffgl::kGetParamDisplayName) {
                input = ffgl::mixedPointer(&stringQuery);
            } else {
                for (std::size_t i = 0; i < 16; ++i) scratch[i] = in.byte();
                input = ffgl::mixedPointer(scratch);
            }
            break;
    }
    const FFMixed result = call(target.side, code, input, target.handle, in);
    checkPointerAnswer(code, result);
}

void FuzzSession::lifecycle(FuzzInput& in) {
    const std::uint32_t codes[] = {ffgl::kInitialiseV2, ffgl::kDeinitialise, ffgl::kGetNumParameters};
    const std::uint32_t code = codes[in.below(3)];
    const FFMixed result = call(static_cast<int>(in.below(2)), code, ffgl::mixedUInt(0), nullptr, in);
    if (code == ffgl::kGetNumParameters && result.UIntValue != parameterCount_)
        broken("GET_NUM_PARAMETERS changed from " + std::to_string(parameterCount_) + " to " +
               std::to_string(result.UIntValue));
}

void FuzzSession::releaseAll() {
    FuzzInput none(nullptr, 0);
    for (const Slot& slot : slots_) {
        const FFMixed result = call(slot.side, ffgl::kDeinstantiateGL, ffgl::mixedUInt(0), slot.handle, none);
        if (result.UIntValue != ffgl::kSuccess) broken("DEINSTANTIATE_GL of a live instance failed");
    }
    slots_.clear();
    released_.clear();
}

void FuzzSession::checkHeldNothing() {
    std::string problems;
    for (Side& side : sides_) {
        for (const fxhost::GlStateViolation& v : side.host->violations()) problems += "\n  " + describeViolation(v);
        side.host->clearViolations();
    }
    if (!problems.empty()) broken("the GL state contract was broken or a GL error raised:" + problems);
    const fxlinked::PluginResources held = fxlinked::pluginResources();
    if (held != fxlinked::PluginResources{})
        broken("after every instance was released the plug-in still holds " + fxlinked::describe(held));
}

void FuzzSession::play(FuzzInput& in) {
    framesLeft_ = kMaxFrames;
    using Step = void (FuzzSession::*)(FuzzInput&);
    // Weighted: frames and parameters come up most.
    static constexpr Step kSteps[] = {
        &FuzzSession::instantiate, &FuzzSession::instantiate, &FuzzSession::deinstantiate,
        &FuzzSession::setParameter, &FuzzSession::setParameter, &FuzzSession::setParameter,
        &FuzzSession::setTime, &FuzzSession::setBeat, &FuzzSession::resize,
        &FuzzSession::process, &FuzzSession::process, &FuzzSession::process,
        &FuzzSession::query, &FuzzSession::anyCode, &FuzzSession::anyCode, &FuzzSession::lifecycle};
    constexpr std::uint32_t kStepCount = sizeof kSteps / sizeof kSteps[0];
    for (int calls = 0; calls < kMaxCalls && !in.done(); ++calls) (this->*kSteps[in.below(kStepCount)])(in);
    releaseAll();
    checkHeldNothing();
}

}  // namespace fxfuzz
