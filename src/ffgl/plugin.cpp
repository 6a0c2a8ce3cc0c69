#include "ffgl/plugin.h"

#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ffgl {
namespace {

FFMixed fail() { return mixedUInt(kFail); }
FFMixed success() { return mixedUInt(kSuccess); }
FFMixed null() { return mixedPointer(nullptr); }

FFMixed floatBits(float value) { return mixedUInt(floatToBits(value)); }

// Copies up to 'length' characters of 'text' into a fixed field, stopping early at a
// terminator; the rest of the field stays zero.
void copyField(char* field, size_t length, const char* text) {
    std::memset(field, 0, length);
    for (size_t i = 0; i < length && text[i] != '\0'; ++i) field[i] = text[i];
}

// Copies at most maxToWrite characters, with no terminator.
FFMixed copyString(const GetStringStructTag& buffer, const std::string& text) {
    if (!buffer.address || buffer.maxToWrite == 0) return fail();
    const size_t count = std::min<size_t>(buffer.maxToWrite, text.size());
    std::memcpy(buffer.address, text.data(), count);
    return success();
}

// The codes that act on an instance; with a null instance they fail.
bool needsInstance(uint32_t code) {
    switch (code) {
        case kGetParameterDisplay: case kSetParameter: case kGetParameter: case kGetInputStatus:
        case kProcessOpenGL: case kDeinstantiateGL: case kSetTime: case kConnect: case kDisconnect:
        case kResize: case kSetBeatInfo: case kSetHostInfo: case kSetSampleRate:
        case kEnablePluginCap: case kGetParamDisplayName:
            return true;
        default:
            return false;
    }
}

uint32_t capability(uint32_t code) {
    switch (code) {
        case kCapSetTime: return 1;
        case kCapMinInputFrames: return 1;
        case kCapMaxInputFrames: return 1;
        default: return 0;  // top-left orientation and everything else: no
    }
}

}  // namespace

Plugin::Plugin(PluginDescription description) : description_(std::move(description)) {
    info_.APIMajorVersion = description_.apiMajor;
    info_.APIMinorVersion = description_.apiMinor;
    copyField(info_.PluginUniqueID, sizeof info_.PluginUniqueID, description_.uniqueId);
    copyField(info_.PluginName, sizeof info_.PluginName, description_.name);
    info_.PluginType = description_.type;
    extendedInfo_.PluginMajorVersion = description_.versionMajor;
    extendedInfo_.PluginMinorVersion = description_.versionMinor;
    extendedInfo_.Description = description_.description;
    extendedInfo_.About = description_.about;
    extendedInfo_.FreeFrameExtendedDataSize = 0;
    extendedInfo_.FreeFrameExtendedDataBlock = nullptr;
}

FFMixed Plugin::dispatch(uint32_t code, FFMixed input, void* instance) {
    const bool pointerResult = code == kGetInfo || code == kGetExtendedInfo || code == kGetParameterName ||
                               code == kGetParameterDisplay || code == kGetParameterElementName;
    try {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        return dispatchUnguarded(code, input, instance);
    } catch (...) {
        if (code == kInstantiateGL) return fail();
        return pointerResult ? null() : fail();
    }
}

ffglqs::Effect* Plugin::descriptionInstance() {
    if (!descriptionInstance_ && description_.factory) descriptionInstance_ = description_.factory();
    return descriptionInstance_.get();
}

ffglqs::Effect* Plugin::findInstance(void* instance) const {
    for (const auto& live : instances_)
        if (live.get() == instance) return live.get();
    return nullptr;
}

FFMixed Plugin::dispatchUnguarded(uint32_t code, FFMixed input, void* instance) {
    if (code == kInstantiateGL) return instantiate(static_cast<const FFGLViewportStruct*>(input.PointerValue));
    if (needsInstance(code)) {
        ffglqs::Effect* effect = findInstance(instance);
        if (!effect) return code == kGetParameterDisplay ? null() : fail();
        return answerInstance(code, input, *effect);
    }
    return answerDescription(code, input);
}

FFMixed Plugin::answerDescription(uint32_t code, FFMixed input) {
    switch (code) {
        case kGetInfo: return mixedPointer(&info_);
        case kGetExtendedInfo: return mixedPointer(&extendedInfo_);
        case kInitialiseV2: return descriptionInstance() ? success() : fail();
        case kDeinitialise: descriptionInstance_.reset(); return success();
        case kGetPluginCaps: return mixedUInt(capability(input.UIntValue));
        default: break;
    }

    ffglqs::Effect* described = descriptionInstance();
    if (!described) return fail();
    const ffglqs::ParamList& params = described->params();
    switch (code) {
        case kGetNumParameters: return mixedUInt(static_cast<uint32_t>(params.size()));
        case kGetParameterName: {
            const ffglqs::Param* param = params.at(input.UIntValue);
            return param ? mixedPointer(param->name().c_str()) : null();
        }
        case kGetParameterDefault: {
            const ffglqs::Param* param = params.at(input.UIntValue);
            return param ? floatBits(param->defaultValue()) : fail();
        }
        case kGetParameterType: {
            const ffglqs::Param* param = params.at(input.UIntValue);
            return param ? mixedUInt(param->type()) : fail();
        }
        case kGetNumParameterElements: {
            const ffglqs::Param* param = params.at(input.UIntValue);
            return param ? mixedUInt(static_cast<uint32_t>(param->elements().size())) : fail();
        }
        case kGetParameterElementName:
        case kGetParameterElementValue: {
            const auto* query = static_cast<const GetParameterElementNameStruct*>(input.PointerValue);
            const ffglqs::Param* param = query ? params.at(query->ParameterNumber) : nullptr;
            const bool found = param && query->ElementNumber < param->elements().size();
            if (code == kGetParameterElementName)
                return found ? mixedPointer(param->elements()[query->ElementNumber].c_str()) : null();
            return found ? floatBits(static_cast<float>(query->ElementNumber)) : fail();
        }
        case kGetRange: {
            auto* query = static_cast<GetRangeStruct*>(input.PointerValue);
            const ffglqs::Param* param = query ? params.at(query->parameterNumber) : nullptr;
            if (!param) return fail();
            query->range.min = param->minimum();
            query->range.max = param->maximum();
            return success();
        }
        case kGetParamGroup: {
            const auto* query = static_cast<const GetParamGroupStruct*>(input.PointerValue);
            if (!query || !params.at(query->parameterNumber)) return fail();
            return copyString(query->stringBuffer, std::string());
        }
        default: return fail();
    }
}

FFMixed Plugin::answerInstance(uint32_t code, FFMixed input, ffglqs::Effect& effect) {
    ffglqs::ParamList& params = effect.params();
    switch (code) {
        case kGetParameterDisplay: {
            ffglqs::Param* param = params.at(input.UIntValue);
            return param ? mixedPointer(param->displayText()) : null();
        }
        case kSetParameter: {
            const auto* change = static_cast<const SetParameterStruct*>(input.PointerValue);
            ffglqs::Param* param = change ? params.at(change->ParameterNumber) : nullptr;
            if (!param) return fail();
            return param->setValue(bitsToFloat(change->NewParameterValue.UIntValue)) ? success() : fail();
        }
        case kGetParameter: {
            const ffglqs::Param* param = params.at(input.UIntValue);
            return param ? floatBits(param->value()) : fail();
        }
        case kGetParamDisplayName: {
            const auto* query = static_cast<const GetParamDisplayNameStruct*>(input.PointerValue);
            const ffglqs::Param* param = query ? params.at(query->parameterNumber) : nullptr;
            return param ? copyString(query->stringBuffer, param->displayName()) : fail();
        }
        case kGetInputStatus: return input.UIntValue == 0 ? mixedUInt(1) : fail();
        case kProcessOpenGL: {
            // Every process call is a frame for the clock, drawn or not; a call without a
            // record is one without input.
            const auto* frame = static_cast<const ProcessOpenGLStruct*>(input.PointerValue);
            return mixedUInt(effect.ProcessOpenGL(frame ? *frame : ProcessOpenGLStruct{}));
        }
        case kDeinstantiateGL: return deinstantiate(effect);
        // Times and beats that are not numbers are refused; the last ones stay.
        case kSetTime: {
            const auto* seconds = static_cast<const double*>(input.PointerValue);
            if (!seconds || !std::isfinite(*seconds)) return fail();
            effect.SetTime(*seconds);
            return success();
        }
        case kSetBeatInfo: {
            const auto* beat = static_cast<const SetBeatinfoStruct*>(input.PointerValue);
            if (!beat || !std::isfinite(beat->bpm) || !std::isfinite(beat->barPhase)) return fail();
            effect.SetBeatInfo(beat->bpm, beat->barPhase);
            return success();
        }
        case kResize: {
            const auto* viewport = static_cast<const FFGLViewportStruct*>(input.PointerValue);
            if (!viewport) return fail();
            effect.Resize(*viewport);
            return success();
        }
        case kSetHostInfo: return input.PointerValue ? success() : fail();
        case kConnect: case kDisconnect: case kSetSampleRate: return success();
        case kEnablePluginCap: return input.UIntValue == kCapSetTime ? success() : fail();
        default: return fail();
    }
}

FFMixed Plugin::instantiate(const FFGLViewportStruct* viewport) {
    if (!viewport || !description_.factory || !descriptionInstance()) return fail();
    // Without a current GL context there is nothing to initialise against.
    if (!fx::platform::currentGlContext()) return fail();
    std::unique_ptr<ffglqs::Effect> effect = description_.factory();
    if (!effect) return fail();
    effect->params().resetToDefaults();
    effect->SetPluginInfo(&info_);
    if (description_.loadGl && !description_.loadGl()) return fail();
    if (effect->InitGL(*viewport) != kSuccess) return fail();
    instances_.push_back(std::move(effect));
    return mixedPointer(instances_.back().get());
}

FFMixed Plugin::deinstantiate(ffglqs::Effect& effect) {
    effect.DeInitGL();
    instances_.erase(std::remove_if(instances_.begin(), instances_.end(),
                                    [&](const auto& live) { return live.get() == &effect; }),
                     instances_.end());
    return success();
}

}  // namespace ffgl
