// The web host's own small program: the plug-in's premultiplied output over a background,
// onto the canvas. Opaque backgrounds are mixed in whole 8-bit steps with the desktop
// host's rounding, so a canvas shows the same pixels as ffgl_host's flattened frames.
#pragma once

#include <string>

#include "gl_names.h"

namespace fxweb {

enum class Background { Black = 0, Checker = 1, Input = 2, Transparent = 3 };

class Composite {
public:
    // Compiles the program; false (and the log in `error`) when the context refuses it.
    bool create(std::string* error);
    // Draws into framebuffer 0 over width x height. `input` is read for Background::Input
    // only (stretched over the canvas).
    void draw(GLuint output, GLuint input, Background background, int width, int height);

private:
    ProgramName program_;
    VertexArrayName vertices_;
    GLint backgroundAt_ = -1, canvasHeightAt_ = -1;
};

}  // namespace fxweb
