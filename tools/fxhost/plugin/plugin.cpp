#include "fxhost/plugin/plugin.h"

#include <cstdio>
#include <utility>

#include "fxhost/host_error.h"

namespace fxhost {
namespace {

void printPluginLog(char* message) {
    std::fprintf(stderr, "plugin: %s\n", message ? message : "");
}

}  // namespace

Plugin::Plugin(const std::string& path) : library_(std::in_place, path), path_(path) {
    plugMain_ = reinterpret_cast<FFPlugMainFn>(library_->symbol("plugMain"));
    if (!plugMain_) throw HostError("'" + path + "' is not an FFGL plug-in: it exports no plugMain");
    if (auto setLog = reinterpret_cast<FFSetLogCallbackFn>(library_->symbol("SetLogCallback")))
        setLog(&printPluginLog);
}

Plugin::Plugin(FFPlugMainFn plugMain, std::string name) : path_(std::move(name)), plugMain_(plugMain) {
    if (!plugMain_) throw HostError("no plugMain for '" + path_ + "'");
}

}  // namespace fxhost
