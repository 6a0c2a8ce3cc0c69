// A full-screen pass whose program writes several outputs at once (locations 0, 1, ...)
// into as many equal render targets. One framebuffer serves every draw: the targets are
// attached for the draw and detached after it, since ping-pong pairs swap them from frame
// to frame and a deleted texture must not stay referenced.
#pragma once

#include "ffgl/debug_labels.h"
#include "ffgl/gl_objects.h"
#include "ffgl/pass.h"

#include <functional>
#include <initializer_list>

namespace ffglex {

class MultiTargetPass {
public:
    using Targets = std::initializer_list<std::reference_wrapper<const RenderTarget>>;

    // The most targets one draw takes: the least number of draw buffers GL guarantees.
    static constexpr int kMaxTargets = 8;

    // Draws into the whole of each target, the first at location 0, which must all have
    // the same size. False, drawing nothing, when they do not or the framebuffer cannot
    // be made complete.
    bool draw(Targets targets, const Program& program, const Quad& quad,
              std::initializer_list<TextureOnUnit> textures);
    void release() { framebuffer_.reset(); }
    // The name its framebuffer gets for a frame capture when made (constant text).
    void label(const DebugLabels& labels, const char* name) {
        labels_ = labels;
        name_ = name;
    }

private:
    Framebuffer framebuffer_;
    DebugLabels labels_;
    const char* name_ = "";
    int drawBuffers_ = 0;  // how many draw buffers the framebuffer has on
};

}  // namespace ffglex
