// zir_evarodive.so: Zod ZirEvarodive as a frei0r filter, for FFmpeg, GStreamer and the MLT
// editors (Kdenlive, Shotcut). The plug-in is linked in and reached through its plugMain;
// the bridge does the rest. These functions are the module's only exports.
#include "frei0r/frei0r_api.h"
#include "frei0r/frei0r_bridge.h"
#include "fxlinked/linked_plugin.h"

namespace {

// Made on first use, not by a static constructor: hosts load and unload modules to scan them.
fxbridge::Frei0rBridge& bridge() {
    static fxbridge::Frei0rBridge module(fxlinked::plugMain, fxlinked::followHostTime, "zir_evarodive");
    return module;
}

// Nothing may escape into the host program, whatever fails: a frei0r call that throws
// does nothing (a frame it was to draw is left as the host handed it).
template <class Call>
void guarded(Call&& call) noexcept {
    try {
        call();
    } catch (...) {
    }
}

}  // namespace

extern "C" {

int f0r_init() {
    int result = 1;  // GStreamer takes 0 for failure
    guarded([&] { result = bridge().init(); });
    return result;
}

void f0r_deinit() { guarded([] { bridge().deinit(); }); }

void f0r_get_plugin_info(f0r_plugin_info_t* info) { guarded([&] { bridge().pluginInfo(info); }); }

void f0r_get_param_info(f0r_param_info_t* info, int index) { guarded([&] { bridge().parameterInfo(info, index); }); }

f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
    f0r_instance_t instance = nullptr;
    guarded([&] { instance = bridge().construct(width, height); });
    return instance;
}

void f0r_destruct(f0r_instance_t instance) { guarded([&] { bridge().destruct(instance); }); }

void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    guarded([&] { bridge().setParameter(instance, param, index); });
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    guarded([&] { bridge().getParameter(instance, param, index); });
}

// The caller's address tells which host program calls, and so the unit of `time`.
void f0r_update(f0r_instance_t instance, double time, const uint32_t* inframe, uint32_t* outframe) {
    const void* caller = __builtin_return_address(0);
    guarded([&] { bridge().update(instance, time, inframe, outframe, caller); });
}

}
