#include "ffgl/pass.h"

#include "ffgl/scoped_bindings.h"

namespace ffglex {

ScopedTextureUnits::ScopedTextureUnits(std::initializer_list<TextureOnUnit> textures) {
    for (const TextureOnUnit& binding : textures) {
        if (count_ == kMaxUnits) break;
        glActiveTexture(GL_TEXTURE0 + binding.unit);
        glBindTexture(GL_TEXTURE_2D, binding.texture);
        units_[count_++] = binding.unit;
    }
    glActiveTexture(GL_TEXTURE0);
}

ScopedTextureUnits::~ScopedTextureUnits() {
    for (int i = count_ - 1; i >= 0; --i) {
        glActiveTexture(GL_TEXTURE0 + units_[i]);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
}

void drawPass(const RenderTarget& target, const Program& program, const Quad& quad,
              std::initializer_list<TextureOnUnit> textures) {
    ScopedFBOBinding boundTarget(target.framebuffer());
    glViewport(0, 0, target.width(), target.height());
    ScopedShaderBinding boundProgram(program.id());
    ScopedTextureUnits boundTextures(textures);
    quad.draw();
}

}  // namespace ffglex
