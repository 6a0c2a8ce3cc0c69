#include "obs/saved_gl_state.h"

#include <utility>

namespace fxobs {

SavedGlState::SavedGlState()
    : textureUnits_(fxhost::glStateTextureUnits()), saved_(fxhost::GlState::current(textureUnits_)) {}

void SavedGlState::handOver(GLuint framebuffer, int width, int height) {
    fxhost::HostBindings output;
    output.drawFramebuffer = output.readFramebuffer = static_cast<GLint>(framebuffer);
    output.viewport = {0, 0, width, height};
    // Just saved, or checked back: the units need not be read again.
    fxhost::GlState handed = fxhost::GlState::handedOver(output, textureUnits_, false);
    fxhost::putGlState(handed, {}, unitsAsHanded_ ? &handed_ : &saved_);
    handed_ = std::move(handed);
    unitsAsHanded_ = false;
}

SavedGlState::~SavedGlState() { fxhost::putGlState(saved_, {}, unitsAsHanded_ ? &handed_ : nullptr); }

}  // namespace fxobs
