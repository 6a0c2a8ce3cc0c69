// The OpenGL core API as the host calls it. On Linux, GLVND's libOpenGL exports every
// core entry point and forwards it to whichever context is current, EGL-made included.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
