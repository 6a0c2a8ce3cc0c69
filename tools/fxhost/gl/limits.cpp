#include "fxhost/gl/limits.h"

#include "fxhost/gl/gl.h"

namespace fxhost {

int maxTextureSide() {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side;
}

}  // namespace fxhost
