#include "fxhost/plugin/host.h"

#include "fxhost/plugin/ffgl_codes.h"

namespace fxhost {
namespace {

GlContext& madeCurrent(GlContext& context) {
    context.makeCurrent();
    return context;
}

}  // namespace

Host::Host(Plugin& plugin, GlContext& context) : plugin_(plugin), context_(madeCurrent(context)) {}

FFMixed Host::call(std::uint32_t code, FFMixed input, void* instance) {
    context_.makeCurrent();
    context_.takeGlErrors();  // raised by the host itself, not by this call
    const HostBindings bound = HostBindings::current();
    const FFMixed result = plugin_.call(code, input, instance);
    const std::string name = ffglCodeName(code);
    for (const std::string& error : context_.takeGlErrors()) checker_.recordGlError(name, error);
    checker_.check(name, bound);
    return result;
}

bool Host::initialise() { return callUInt(ffgl::kInitialiseV2) == ffgl::kSuccess; }

bool Host::deinitialise() { return callUInt(ffgl::kDeinitialise) == ffgl::kSuccess; }

}  // namespace fxhost
