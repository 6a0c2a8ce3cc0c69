// The GL state of a host that lends its context to an FFGL plug-in (OBS draws with its own
// OpenGL context, and its GL backend caches what it last bound: whatever changes under it
// corrupts its drawing). Made before the plug-in's calls, it saves every item of the GL
// state table (fxhost/gl/state_items.h) on every texture unit; handOver() sets the state
// an FFGL host hands a plug-in (its defaults, with an output framebuffer bound and the
// viewport set); the destructor puts the host's state back. The table is the one the
// host's state checker reads, so no leak it would report reaches OBS.
#pragma once

#include "fxhost/gl/state_items.h"

namespace fxobs {

class SavedGlState {
public:
    SavedGlState();
    ~SavedGlState();
    SavedGlState(const SavedGlState&) = delete;
    SavedGlState& operator=(const SavedGlState&) = delete;

    // FFGL's defaults, `framebuffer` bound for drawing and reading, viewport 0,0 w x h.
    void handOver(GLuint framebuffer, int width, int height);
    // The plug-in was called through fxhost::Host, whose state checker puts every texture
    // unit back as handed over: neither the next hand-over nor the restore reads them again.
    void unitsCheckedBack() { unitsAsHanded_ = !handed_.units.empty(); }

private:
    int textureUnits_;
    fxhost::GlState saved_;
    fxhost::GlState handed_;
    bool unitsAsHanded_ = false;
};

}  // namespace fxobs
