// The one place the plug-in includes its OpenGL declarations (loaded through GLEW).
#pragma once

#include <GL/glew.h>
