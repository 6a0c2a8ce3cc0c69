// Loads the GL entry points through GLEW, once per process. The web build's variant
// (gl_loader_web.cpp) has nothing to load and enables the float-target extensions of the
// current context instead.
#pragma once

#include <cstdint>

namespace ffglex {

// GLEW's "no GLX display" error: a GLEW built for GLX reports it under an EGL context
// even though the core entry points did load.
constexpr unsigned kGlewErrorNoGlxDisplay = 4;

// Whether a glewInit() result leaves the plug-in with what it calls.
bool glewResultUsable(unsigned glewResult, bool entryPointsPresent);

// True when every GL function the plug-in calls beyond GL 1.1 has an address.
bool requiredEntryPointsPresent();

// Runs glewInit() on the first call in the process and remembers the outcome; every
// later call answers the same. Needs a current GL context on the first call.
bool loadGlEntryPointsOnce();

// How many times glewInit() has run in this process (for tests).
int glewInitCalls();

}  // namespace ffglex
