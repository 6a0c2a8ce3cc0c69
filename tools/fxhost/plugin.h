// A loaded FFGL plug-in library: its plugMain and nothing else of it.
#pragma once

#include <cstdint>
#include <string>

#include "ffgl/abi.h"
#include "fxhost/shared_library.h"

namespace fxhost {

class Plugin {
public:
    // Opens the library and finds plugMain; throws HostError when either fails.
    // Routes the plug-in's log messages (SetLogCallback, when exported) to stderr.
    explicit Plugin(const std::string& path);

    // One raw call, no checks; the GL state checking lives in Host.
    FFMixed call(std::uint32_t code, FFMixed input, void* instance) const {
        return plugMain_(code, input, instance);
    }
    const std::string& path() const { return library_.path(); }
    bool exportsSetLogCallback() const { return library_.symbol("SetLogCallback") != nullptr; }

private:
    SharedLibrary library_;
    FFPlugMainFn plugMain_ = nullptr;
};

}  // namespace fxhost
