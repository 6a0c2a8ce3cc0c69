// A loaded FFGL plug-in library: its plugMain and nothing else of it. Or a plug-in linked
// into the program itself, reached through its plugMain the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ffgl/abi.h"
#include "fxhost/plugin/shared_library.h"

namespace fxhost {

class Plugin {
public:
    // Opens the library and finds plugMain; throws HostError when either fails.
    // Routes the plug-in's log messages (SetLogCallback, when exported) to stderr.
    explicit Plugin(const std::string& path);
    // A plug-in linked into this program; `name` stands for the path in messages.
    Plugin(FFPlugMainFn plugMain, std::string name);

    // One raw call, no checks; the GL state checking lives in Host.
    FFMixed call(std::uint32_t code, FFMixed input, void* instance) const {
        return plugMain_(code, input, instance);
    }
    const std::string& path() const { return path_; }
    bool exportsSetLogCallback() const { return library_ && library_->symbol("SetLogCallback") != nullptr; }

private:
    std::optional<SharedLibrary> library_;
    std::string path_;
    FFPlugMainFn plugMain_ = nullptr;
};

}  // namespace fxhost
