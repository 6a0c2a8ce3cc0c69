/*
 * Asks GL for one new name per call and hands it to an owner that deletes it when it goes.
 */
#include "gl_names.h"

namespace fxweb {

TextureName makeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return TextureName(id);
}

FramebufferName makeFramebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return FramebufferName(id);
}

VertexArrayName makeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return VertexArrayName(id);
}

}  // namespace fxweb
