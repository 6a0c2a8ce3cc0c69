// One full-screen pass: bind the target, set the viewport to its size, bind the program
// and the input textures on their units, draw the quad, unbind; the framebuffers and the
// viewport from before come back. The caller sets the program's uniforms beforehand.
#pragma once

#include "ffgl/program.h"
#include "ffgl/quad.h"
#include "ffgl/render_target.h"

#include <initializer_list>

namespace ffglex {

struct TextureOnUnit {
    GLuint unit;
    GLuint texture;
};

void drawPass(const RenderTarget& target, const Program& program, const Quad& quad,
              std::initializer_list<TextureOnUnit> textures);

// A short list of textures on units, built up pass by pass.
class TextureUnitList {
public:
    static constexpr int kCapacity = 16;
    void add(GLuint unit, GLuint texture) {
        if (count_ < kCapacity) items_[count_++] = {unit, texture};
    }
    const TextureOnUnit* begin() const { return items_; }
    const TextureOnUnit* end() const { return items_ + count_; }

private:
    TextureOnUnit items_[kCapacity] = {};
    int count_ = 0;
};

// Binds the textures on their units for a scope; at its end each unit is unbound and
// unit 0 made active.
class ScopedTextureUnits {
public:
    explicit ScopedTextureUnits(std::initializer_list<TextureOnUnit> textures)
        : ScopedTextureUnits(textures.begin(), textures.end()) {}
    explicit ScopedTextureUnits(const TextureUnitList& textures) : ScopedTextureUnits(textures.begin(), textures.end()) {}
    ScopedTextureUnits(const TextureOnUnit* begin, const TextureOnUnit* end);
    ~ScopedTextureUnits();
    ScopedTextureUnits(const ScopedTextureUnits&) = delete;
    ScopedTextureUnits& operator=(const ScopedTextureUnits&) = delete;

private:
    GLuint units_[TextureUnitList::kCapacity] = {};
    int count_ = 0;
};

void drawPass(const RenderTarget& target, const Program& program, const Quad& quad, const TextureUnitList& textures);

}  // namespace ffglex
