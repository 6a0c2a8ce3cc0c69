// bad_context_check: instantiates an FFGL plug-in the way a careless Windows host might,
// and checks that INSTANTIATE_GL fails cleanly (no crash) whenever no OpenGL 4.1 context
// is current. One case per process, because the plug-in loads its GL entry points once
// per process and remembers the outcome:
//   no-context        nothing current at the first instantiation: refused before the GL
//                     entry points are loaded, so a 4.1 context made afterwards works
//   old-context       an OpenGL 3.3 core context is current (run with Mesa's
//                     MESA_GL_VERSION_OVERRIDE=3.3 MESA_GLSL_VERSION_OVERRIDE=330)
//   released-context  one good instance first, then an instantiation with nothing current
// Exit status: 0 when the plug-in behaved, 1 when it did not, 2 for bad arguments.
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include "fxhost/gl/gl.h"
#include "fxhost/gl/context.h"
#include "fxhost/host_error.h"
#include "fxhost/plugin/instance.h"
#include "fxhost/plugin/plugin.h"

namespace {

using namespace fxhost;

constexpr FFGLViewportStruct kViewport{0, 0, 64, 64};

// INSTANTIATE_GL straight through plugMain, with whatever is current now. A success is
// taken back at once (with the context it was made under still current).
bool instantiates(Plugin& plugin) {
    const FFMixed result = plugin.call(ffgl::kInstantiateGL, ffgl::mixedPointer(&kViewport), nullptr);
    if (instantiationFailed(result)) return false;
    plugin.call(ffgl::kDeinstantiateGL, ffgl::mixedUInt(0), result.PointerValue);
    return true;
}

// Each step states what INSTANTIATE_GL must answer; false when it answered otherwise.
bool expect(const char* step, bool shouldSucceed, bool succeeded) {
    const bool ok = shouldSucceed == succeeded;
    std::printf("  %-48s %s (%s)\n", step, succeeded ? "instantiated" : "refused", ok ? "ok" : "WRONG");
    return ok;
}

bool noContext(Plugin& plugin) {
    bool ok = expect("no context current", false, instantiates(plugin));
    const auto context = createGlContext();
    ok &= expect("4.1 context made afterwards", true, instantiates(plugin));
    return ok;
}

bool oldContext(Plugin& plugin) {
    GlContextOptions options;
    options.majorVersion = 3;
    options.minorVersion = 3;
    const auto context = createGlContext(options);
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor >= 41)
        throw HostError("the 3.3 context reports OpenGL " + std::to_string(major) + "." + std::to_string(minor) +
                        ": run with MESA_GL_VERSION_OVERRIDE=3.3 MESA_GLSL_VERSION_OVERRIDE=330");
    return expect(("OpenGL " + context->description()).substr(0, 48).c_str(), false, instantiates(plugin));
}

bool releasedContext(Plugin& plugin) {
    const auto context = createGlContext();
    bool ok = expect("4.1 context current", true, instantiates(plugin));
    context->releaseCurrent();
    ok &= expect("context released", false, instantiates(plugin));
    context->makeCurrent();
    ok &= expect("4.1 context current again", true, instantiates(plugin));
    return ok;
}

struct Case {
    const char* name;
    std::function<bool(Plugin&)> run;
};

const Case kCases[] = {
    {"no-context", noContext},
    {"old-context", oldContext},
    {"released-context", releasedContext},
};

int usage() {
    std::fputs("usage: bad_context_check --plugin PATH --case no-context|old-context|released-context\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string pluginPath, caseName;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--plugin") pluginPath = argv[i + 1];
        else if (option == "--case") caseName = argv[i + 1];
        else return usage();
    }
    const Case* chosen = nullptr;
    for (const Case& c : kCases)
        if (caseName == c.name) chosen = &c;
    if (pluginPath.empty() || !chosen || argc % 2 == 0) return usage();

    try {
        Plugin plugin(pluginPath);
        if (plugin.call(ffgl::kInitialiseV2, ffgl::mixedUInt(0), nullptr).UIntValue != ffgl::kSuccess)
            throw HostError("INITIALISE_V2 failed");
        std::printf("bad_context_check %s:\n", chosen->name);
        const bool ok = chosen->run(plugin);
        plugin.call(ffgl::kDeinitialise, ffgl::mixedUInt(0), nullptr);
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bad_context_check: error: %s\n", e.what());
        return 1;
    }
}
