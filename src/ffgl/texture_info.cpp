#include "ffgl/texture_info.h"

#include "ffgl/scoped_bindings.h"

#include <limits>

namespace ffglex {

TextureSize texture2DSize(GLuint texture) {
    TextureSize size;
    if (texture == 0 || glIsTexture(texture) != GL_TRUE) return size;
#ifdef __EMSCRIPTEN__
    // WebGL2 cannot tell a texture's size: a texture of this context is taken as large
    // enough for the record that names it.
    size.width = size.height = std::numeric_limits<int>::max();
#else
    Scoped2DTextureBinding bound(texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size.height);
#endif
    return size;
}

}  // namespace ffglex
