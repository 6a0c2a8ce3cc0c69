// The two functions the host calls; the only symbols the library exports.
#include "ffgl/abi.h"
#include "host/registration.h"

#include <atomic>

#if defined(_WIN32)
#define FX_EXPORT __declspec(dllexport)
#define FX_STDCALL __stdcall
#else
#define FX_EXPORT __attribute__((visibility("default")))
#define FX_STDCALL
#endif

namespace {
std::atomic<FFLogFn> gLogCallback{nullptr};
}

extern "C" {

FX_EXPORT FFMixed FX_STDCALL plugMain(uint32_t functionCode, FFMixed inputValue, void* instanceID) {
    return fx::plugin().dispatch(functionCode, inputValue, instanceID);
}

// Kept for the host; the plug-in's own messages do not go through it.
FX_EXPORT void FX_STDCALL SetLogCallback(FFLogFn logFn) { gLogCallback = logFn; }

}
