// Every call into the plug-in goes through here: plugMain, and with error checks on, the
// GL errors the call left behind, named with the call ("PROCESS_OPENGL: GL_INVALID_ENUM").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ffgl/abi.h"

namespace fxweb {

class PluginCalls {
public:
    PluginCalls(FFPlugMainFn plugMain, bool checkGlErrors) : plugMain_(plugMain), checkGlErrors_(checkGlErrors) {}

    FFMixed call(std::uint32_t code, FFMixed input = ffgl::mixedUInt(0), void* instance = nullptr);
    std::uint32_t callPointer(std::uint32_t code, const void* input, void* instance) {
        return call(code, ffgl::mixedPointer(input), instance).UIntValue;
    }

    // The errors recorded since the last take, oldest first.
    std::vector<std::string> takeGlErrors();
    FFPlugMainFn plugMain() const { return plugMain_; }

private:
    // Every error flag GL holds now, each recorded as "`what`: NAME".
    void collect(const std::string& what);

    FFPlugMainFn plugMain_;
    bool checkGlErrors_;
    std::vector<std::string> errors_;
};

// "GL_INVALID_ENUM" and so on; the number in hex for one with no name.
std::string glErrorName(unsigned error);

}  // namespace fxweb
