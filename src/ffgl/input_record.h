// The host's input texture in a frame record: whether the plug-in can draw from it, and
// the share of the texture its picture covers.
#pragma once

#include "ffgl/abi.h"

namespace ffglex {

// The first input texture of the record, or null when there is none to draw from: no
// input, no name, an empty picture, a picture larger than its texture, or a name that is
// no texture of the current context at least as large as the record claims (a stray
// name would raise GL errors, and sizes beyond the texture would size the stabilised
// copy after garbage).
const FFGLTextureStruct* usableInput(const ProcessOpenGLStruct& frame);

// `maxUV`: picture size / texture size, per axis. The input must be usable.
struct UvExtent {
    float x = 1.0f, y = 1.0f;
};
UvExtent maxUVFor(const FFGLTextureStruct& input);

}  // namespace ffglex
