#include "obs/saved_gl_state.h"

namespace fxobs {

SavedGlState::SavedGlState()
    : textureUnits_(fxhost::glStateTextureUnits()), saved_(fxhost::GlState::current(textureUnits_)) {}

void SavedGlState::handOver(GLuint framebuffer, int width, int height) {
    fxhost::HostBindings output;
    output.drawFramebuffer = output.readFramebuffer = static_cast<GLint>(framebuffer);
    output.viewport = {0, 0, width, height};
    // Just saved: the units need not be read again.
    fxhost::putGlState(fxhost::GlState::handedOver(output, textureUnits_, false), {}, &saved_);
}

SavedGlState::~SavedGlState() { fxhost::putGlState(saved_); }

}  // namespace fxobs
