#include "ffgl/texture_info.h"

#include "ffgl/scoped_bindings.h"

namespace ffglex {

TextureSize texture2DSize(GLuint texture) {
    TextureSize size;
    if (texture == 0 || glIsTexture(texture) != GL_TRUE) return size;
    Scoped2DTextureBinding bound(texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size.height);
    return size;
}

}  // namespace ffglex
