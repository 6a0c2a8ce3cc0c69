// The OpenGL core API as the host calls it. On Linux, GLVND's libOpenGL exports every
// core entry point and forwards it to whichever context is current, EGL-made included.
// On Windows, opengl32 exports OpenGL 1.1 only: the host loads the rest through its own
// static GLEW once its first context is current (gl_context_wgl.cpp).
#pragma once

#if defined(_WIN32)
#include <GL/glew.h>
#elif defined(__EMSCRIPTEN__)
// The web host (tools/web) shares the toolkit's descriptions and presets, not its GL code.
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif
