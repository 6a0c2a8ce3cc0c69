// The one place the plug-in includes its OpenGL declarations: loaded through GLEW on the
// desktop, provided by Emscripten over WebGL2 in the web build.
#pragma once

#ifdef __EMSCRIPTEN__
#include "ffgl/gl_web.h"
#else
#include <GL/glew.h>

// Whether GL_PROGRAM_POINT_SIZE is a switch (WebGL2 always takes sizes from the vertex stage).
constexpr bool kProgramPointSizeSwitch = true;
#endif
