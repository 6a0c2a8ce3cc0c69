#include "ffgl/pass.h"

#include "ffgl/scoped_bindings.h"

namespace ffglex {

ScopedTextureUnits::ScopedTextureUnits(const TextureOnUnit* begin, const TextureOnUnit* end) {
    for (const TextureOnUnit* binding = begin; binding != end && count_ < TextureUnitList::kCapacity; ++binding) {
        glActiveTexture(GL_TEXTURE0 + binding->unit);
        glBindTexture(GL_TEXTURE_2D, binding->texture);
        units_[count_++] = binding->unit;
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

namespace {

void drawInto(const RenderTarget& target, const Program& program, const Quad& quad, const TextureOnUnit* begin,
              const TextureOnUnit* end) {
    ScopedFBOBinding boundTarget(target.framebuffer());
    ScopedViewport viewport(0, 0, target.width(), target.height());
    ScopedShaderBinding boundProgram(program.id());
    ScopedTextureUnits boundTextures(begin, end);
    quad.draw();
}

}  // namespace

void drawPass(const RenderTarget& target, const Program& program, const Quad& quad,
              std::initializer_list<TextureOnUnit> textures) {
    drawInto(target, program, quad, textures.begin(), textures.end());
}

void drawPass(const RenderTarget& target, const Program& program, const Quad& quad, const TextureUnitList& textures) {
    drawInto(target, program, quad, textures.begin(), textures.end());
}

}  // namespace ffglex
