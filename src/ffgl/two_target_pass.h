// A full-screen pass whose program writes two outputs at once (locations 0 and 1) into
// two equal render targets. One framebuffer serves every draw: the targets are attached
// for the draw and detached after it, since ping-pong pairs swap them from frame to frame
// and a deleted texture must not stay referenced.
#pragma once

#include "ffgl/gl_objects.h"
#include "ffgl/pass.h"

namespace ffglex {

class TwoTargetPass {
public:
    // Draws into the whole of `first` (location 0) and `second` (location 1), which must
    // have the same size. False, drawing nothing, when the framebuffer cannot be made
    // complete.
    bool draw(const RenderTarget& first, const RenderTarget& second, const Program& program, const Quad& quad,
              std::initializer_list<TextureOnUnit> textures);
    void release() { framebuffer_.reset(); }

private:
    Framebuffer framebuffer_;
};

}  // namespace ffglex
