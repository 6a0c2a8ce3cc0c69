// Limits the current GL context reports, asked each time (drivers differ).
#pragma once

namespace fxhost {

// The side the current GL context takes for a texture (GL_MAX_TEXTURE_SIZE).
int maxTextureSide();

}  // namespace fxhost
