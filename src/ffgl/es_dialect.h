// The GLSL ES 3.00 dialect WebGL2 compiles, made from the plug-in's GLSL 4.10 texts.
#pragma once

#include <string>

namespace ffglex {

// The ES version line and default precisions take the place of the desktop version
// line; calls of desktop built-ins ES lacks are routed to equivalent functions, whose
// texts are put in front only when called. A `#line` keeps the text's own line numbers
// in compile errors. A text without a version line is treated as starting after one.
std::string glslEsText(const std::string& desktopText);

// The replacement functions by themselves (desktop GLSL compiles them too).
std::string esTextureGatherText();
std::string esLowestBitText();

}  // namespace ffglex
