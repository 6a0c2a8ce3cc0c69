// One full-screen pass: bind the target, set the viewport to its size, bind the program
// and the input textures on their units, draw the quad, unbind. The caller sets the
// program's uniforms beforehand and restores its own viewport after a group of passes.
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

// Binds the textures on their units for a scope; at its end each unit is unbound and
// unit 0 made active.
class ScopedTextureUnits {
public:
    explicit ScopedTextureUnits(std::initializer_list<TextureOnUnit> textures);
    ~ScopedTextureUnits();
    ScopedTextureUnits(const ScopedTextureUnits&) = delete;
    ScopedTextureUnits& operator=(const ScopedTextureUnits&) = delete;

private:
    static constexpr int kMaxUnits = 16;
    GLuint units_[kMaxUnits] = {};
    int count_ = 0;
};

}  // namespace ffglex
