#include "fxhost/plugin.h"

#include <cstdio>

#include "fxhost/host_error.h"

namespace fxhost {
namespace {

void printPluginLog(char* message) {
    std::fprintf(stderr, "plugin: %s\n", message ? message : "");
}

}  // namespace

Plugin::Plugin(const std::string& path) : library_(path) {
    plugMain_ = reinterpret_cast<FFPlugMainFn>(library_.symbol("plugMain"));
    if (!plugMain_) throw HostError("'" + path + "' is not an FFGL plug-in: it exports no plugMain");
    if (auto setLog = reinterpret_cast<FFSetLogCallbackFn>(library_.symbol("SetLogCallback")))
        setLog(&printPluginLog);
}

}  // namespace fxhost
