#include "ffgl/multi_target_pass.h"

#include "ffgl/scoped_bindings.h"

namespace ffglex {
namespace {

void attach(int index, GLuint texture) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(index), GL_TEXTURE_2D, texture,
                           0);
}

}  // namespace

bool MultiTargetPass::draw(Targets targets, const Program& program, const Quad& quad,
                           std::initializer_list<TextureOnUnit> textures) {
    const int count = static_cast<int>(targets.size());
    if (count < 1 || count > kMaxTargets) return false;
    const RenderTarget& first = *targets.begin();
    for (const RenderTarget& target : targets)
        if (!target.valid() || target.width() != first.width() || target.height() != first.height()) return false;
    const bool made = !framebuffer_.valid();
    if (made) {
        framebuffer_ = Framebuffer::create();
        drawBuffers_ = 0;
    }
    if (!framebuffer_.valid()) return false;

    ScopedFBOBinding boundTarget(framebuffer_.id());
    if (made) labels_.label(LabelledObject::Framebuffer, framebuffer_.id(), name_);  // a framebuffer exists once bound
    if (drawBuffers_ != count) {
        GLenum outputs[kMaxTargets];
        for (int i = 0; i < count; ++i) outputs[i] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        glDrawBuffers(count, outputs);  // framebuffer state, kept with it
        drawBuffers_ = count;
    }
    int index = 0;
    for (const RenderTarget& target : targets) attach(index++, target.texture());
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        ScopedViewport viewport(0, 0, first.width(), first.height());
        ScopedShaderBinding boundProgram(program.id());
        ScopedTextureUnits boundTextures(textures);
        quad.draw();
    }
    for (int i = 0; i < count; ++i) attach(i, 0);
    return complete;
}

}  // namespace ffglex
