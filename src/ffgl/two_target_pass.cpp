#include "ffgl/two_target_pass.h"

#include "ffgl/scoped_bindings.h"

namespace ffglex {
namespace {

void attach(GLuint first, GLuint second) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, first, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, second, 0);
}

}  // namespace

bool TwoTargetPass::draw(const RenderTarget& first, const RenderTarget& second, const Program& program,
                         const Quad& quad, std::initializer_list<TextureOnUnit> textures) {
    if (!first.valid() || !second.valid() || first.width() != second.width() || first.height() != second.height())
        return false;
    const bool made = !framebuffer_.valid();
    if (made) framebuffer_ = Framebuffer::create();
    if (!framebuffer_.valid()) return false;

    ScopedFBOBinding boundTarget(framebuffer_.id());
    if (made) {
        const GLenum outputs[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        glDrawBuffers(2, outputs);  // framebuffer state, kept with it
    }
    attach(first.texture(), second.texture());
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        ScopedViewport viewport(0, 0, first.width(), first.height());
        ScopedShaderBinding boundProgram(program.id());
        ScopedTextureUnits boundTextures(textures);
        quad.draw();
    }
    attach(0, 0);
    return complete;
}

}  // namespace ffglex
