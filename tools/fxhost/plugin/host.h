// One GL context and one loaded plug-in: every call into the plug-in goes through
// Host::call, which makes the context current, calls plugMain and then checks the GL
// state the plug-in handed back.
#pragma once

#include <cstdint>
#include <vector>

#include "ffgl/abi.h"
#include "fxhost/gl/context.h"
#include "fxhost/gl/state_checker.h"
#include "fxhost/plugin/plugin.h"

namespace fxhost {

class Host {
public:
    // Both must outlive the host.
    Host(Plugin& plugin, GlContext& context);

    // Calls plugMain with whatever framebuffer and viewport are bound now, and records
    // every GL state violation, and every GL error a debug context reports during the
    // call, against the call's code name.
    FFMixed call(std::uint32_t code, FFMixed input = ffgl::mixedUInt(0), void* instance = nullptr);
    std::uint32_t callUInt(std::uint32_t code, std::uint32_t input = 0, void* instance = nullptr) {
        return call(code, ffgl::mixedUInt(input), instance).UIntValue;
    }
    std::uint32_t callPointer(std::uint32_t code, const void* input, void* instance = nullptr) {
        return call(code, ffgl::mixedPointer(input), instance).UIntValue;
    }

    // INITIALISE_V2 / DEINITIALISE; true on success.
    bool initialise();
    bool deinitialise();

    const std::vector<GlStateViolation>& violations() const { return checker_.violations(); }
    void clearViolations() { checker_.clear(); }

    Plugin& plugin() { return plugin_; }
    GlContext& context() { return context_; }

private:
    Plugin& plugin_;
    GlContext& context_;
    GlStateChecker checker_;
};

}  // namespace fxhost
