#include "fxhost/plugin/ffgl_codes.h"

#include "ffgl/abi.h"

namespace fxhost {
namespace {

struct CodeName {
    std::uint32_t code;
    const char* name;
};

constexpr CodeName kCodeNames[] = {
    {ffgl::kGetInfo, "GET_INFO"},
    {ffgl::kDeinitialise, "DEINITIALISE"},
    {ffgl::kGetNumParameters, "GET_NUM_PARAMETERS"},
    {ffgl::kGetParameterName, "GET_PARAMETER_NAME"},
    {ffgl::kGetParameterDefault, "GET_PARAMETER_DEFAULT"},
    {ffgl::kGetParameterDisplay, "GET_PARAMETER_DISPLAY"},
    {ffgl::kSetParameter, "SET_PARAMETER"},
    {ffgl::kGetParameter, "GET_PARAMETER"},
    {ffgl::kGetPluginCaps, "GET_PLUGIN_CAPS"},
    {ffgl::kGetExtendedInfo, "GET_EXTENDED_INFO"},
    {ffgl::kGetParameterType, "GET_PARAMETER_TYPE"},
    {ffgl::kGetInputStatus, "GET_INPUT_STATUS"},
    {ffgl::kProcessOpenGL, "PROCESS_OPENGL"},
    {ffgl::kInstantiateGL, "INSTANTIATE_GL"},
    {ffgl::kDeinstantiateGL, "DEINSTANTIATE_GL"},
    {ffgl::kSetTime, "SET_TIME"},
    {ffgl::kConnect, "CONNECT"},
    {ffgl::kDisconnect, "DISCONNECT"},
    {ffgl::kResize, "RESIZE"},
    {ffgl::kGetNumParameterElements, "GET_NUM_PARAMETER_ELEMENTS"},
    {ffgl::kInitialiseV2, "INITIALISE_V2"},
    {ffgl::kGetParameterElementName, "GET_PARAMETER_ELEMENT_NAME"},
    {ffgl::kGetParameterElementValue, "GET_PARAMETER_ELEMENT_VALUE"},
    {ffgl::kSetBeatInfo, "SET_BEATINFO"},
    {ffgl::kSetHostInfo, "SET_HOSTINFO"},
    {ffgl::kSetSampleRate, "SET_SAMPLERATE"},
    {ffgl::kGetRange, "GET_RANGE"},
    {ffgl::kEnablePluginCap, "ENABLE_PLUGIN_CAP"},
    {ffgl::kGetParamGroup, "GET_PARAM_GROUP"},
    {ffgl::kGetParamDisplayName, "GET_PARAM_DISPLAY_NAME"},
};

}  // namespace

std::string ffglCodeName(std::uint32_t code) {
    for (const CodeName& entry : kCodeNames)
        if (entry.code == code) return entry.name;
    return "code " + std::to_string(code);
}

}  // namespace fxhost
