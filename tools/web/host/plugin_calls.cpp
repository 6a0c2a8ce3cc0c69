/*
 * Puts a plug-in call between two drains of GL's error flags, so that an error is charged to the
 * side that caused it. The texts gather in a list until takeGlErrors hands it over and leaves it
 * empty. With checks off, no flag is read.
 */
#include "plugin_calls.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <utility>

#include "fxhost/plugin/ffgl_codes.h"

namespace fxweb {
namespace {

struct ErrorName {
    unsigned error;
    const char* name;
};
constexpr ErrorName kErrorNames[] = {
    {GL_INVALID_ENUM, "GL_INVALID_ENUM"},
    {GL_INVALID_VALUE, "GL_INVALID_VALUE"},
    {GL_INVALID_OPERATION, "GL_INVALID_OPERATION"},
    {GL_INVALID_FRAMEBUFFER_OPERATION, "GL_INVALID_FRAMEBUFFER_OPERATION"},
    {GL_OUT_OF_MEMORY, "GL_OUT_OF_MEMORY"},
    {0x9242, "CONTEXT_LOST_WEBGL"},
};

// WebGL keeps one flag per kind of error; more than this many in a row means a lost context.
constexpr int kMaxFlags = 8;

}  // namespace

std::string glErrorName(unsigned error) {
    for (const ErrorName& e : kErrorNames)
        if (e.error == error) return e.name;
    // Padded to four digits, so 0x507 prints as 0x0507; even eight digits fit the buffer.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", error);
    return hex;
}

void PluginCalls::collect(const std::string& what) {
    // glGetError clears the flag it returns, so the loop ends once none is left or the cap is
    // reached.
    for (int i = 0; i < kMaxFlags; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) return;
        errors_.push_back(what + ": " + glErrorName(error));
    }
}

FFMixed PluginCalls::call(std::uint32_t code, FFMixed input, void* instance) {
    if (checkGlErrors_) collect("before " + fxhost::ffglCodeName(code) + " (the web host's own)");
    const FFMixed result = plugMain_(code, input, instance);
    if (checkGlErrors_) collect(fxhost::ffglCodeName(code));
    return result;
}

std::vector<std::string> PluginCalls::takeGlErrors() { return std::exchange(errors_, {}); }

}  // namespace fxweb
