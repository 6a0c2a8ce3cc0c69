// Runs Khronos' reference compiler (glslangValidator, Debian glslang-tools) over a GLSL
// text, as a second opinion next to Mesa's compiler.
#pragma once

#include <string>

namespace fxtest {

enum class GlslStage { Vertex, Fragment };

struct GlslangResult {
    bool ran = false;  // false: the tool is not installed or could not be started
    bool ok = false;   // the text compiled without errors
    std::string log;   // the tool's output
};

// Whether glslangValidator can be run.
bool glslangAvailable();

// Writes the text to a temporary file with the stage's extension (.vert or .frag) and
// validates it as OpenGL GLSL (the text's own #version line decides the version).
GlslangResult validateWithGlslang(const std::string& text, GlslStage stage);

}  // namespace fxtest
