// What GL knows of a texture name a host hands over.
#pragma once

#include "ffgl/gl.h"

namespace ffglex {

struct TextureSize {
    int width = 0;
    int height = 0;
};

// The size of level 0 of a 2D texture; 0 x 0 when the name is no texture of this context
// (asked without binding it, so a bad name raises no GL error). The query binds the
// texture on unit 0 and leaves unit 0 active with no 2D texture bound.
TextureSize texture2DSize(GLuint texture);

}  // namespace ffglex
