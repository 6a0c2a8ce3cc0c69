// The plug-in linked into a program rather than loaded from its library: its plugMain
// and the counts of what it holds (GL objects made by its own GL types, the program and
// shared target caches, live instances), which the library keeps to itself. Used by the
// fuzzer, the soak benchmark and the resource tests. No GL header here: a file may
// include this and the host's headers together.
#pragma once

#include <cstdint>
#include <string>

#include "ffgl/abi.h"

namespace fxlinked {

// The plug-in's plugMain (the exported one is a one-line call to the same dispatcher).
FFMixed plugMain(uint32_t functionCode, FFMixed inputValue, void* instanceID);

// The plug-in's clock follows the host time each frame is given (what FX_DEMO_CLOCK does),
// chosen without touching the environment: for programs whose other threads may be running.
// Before the first frame.
void followHostTime();

struct PluginResources {
    int textures = 0, framebuffers = 0, programs = 0, buffers = 0, vertexArrays = 0, queries = 0, samplers = 0;
    int cachedPrograms = 0;  // program cache entries, all contexts
    int sharedTargets = 0;   // shared target cache entries, all contexts
    int instances = 0;       // live instances (the description instance not counted)

    int glObjects() const {
        return textures + framebuffers + programs + buffers + vertexArrays + queries + samplers;
    }
    bool operator==(const PluginResources& o) const;
    bool operator!=(const PluginResources& o) const { return !(*this == o); }
};

PluginResources pluginResources();
// "textures 12, framebuffers 12, programs 9, ..."
std::string describe(const PluginResources& resources);

// The key the plug-in's caches give the current GL context, and what they hold for it.
const void* currentContextKey();
int cachedProgramsIn(const void* context);
int sharedTargetsIn(const void* context);

}  // namespace fxlinked
