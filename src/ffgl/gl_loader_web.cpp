// The web build's GL loader: Emscripten provides every entry point, so there is nothing to
// load; what WebGL2 lacks for the plug-in's render targets are extensions, enabled here on
// whichever context is current (each context needs its own).
#include "ffgl/gl_loader.h"

#include "ffgl/gl.h"

#include <emscripten/html5.h>

namespace ffglex {
namespace {

// RGBA16F and RGBA32F render targets: without them no field can be made. Linear reads
// of RGBA32F: without them WebGL samples every RGBA32F target, linear as the fields are,
// as incomplete (zeros), and the picture comes out wrong.
constexpr const char* kRequiredExtensions[] = {"EXT_color_buffer_float", "OES_texture_float_linear"};
// Blending into RGBA32F, the elapsed-time queries of the pass timings: enabled where the
// browser has them.
constexpr const char* kOptionalExtensions[] = {"EXT_float_blend", "EXT_disjoint_timer_query_webgl2"};

}  // namespace

bool glewResultUsable(unsigned, bool entryPointsPresent) { return entryPointsPresent; }

bool requiredEntryPointsPresent() { return true; }

bool loadGlEntryPointsOnce() {
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    if (context == 0) return false;
    bool usable = true;
    for (const char* name : kRequiredExtensions)
        usable = emscripten_webgl_enable_extension(context, name) == EM_TRUE && usable;
    for (const char* name : kOptionalExtensions) emscripten_webgl_enable_extension(context, name);
    return usable;
}

int glewInitCalls() { return 0; }

}  // namespace ffglex
