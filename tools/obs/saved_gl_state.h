// The GL state of a host that lends its context to an FFGL plug-in (OBS draws with its own
// OpenGL context, and its GL backend caches what it last bound: whatever changes under it
// corrupts its drawing). Made before the plug-in's calls, it saves the host's state;
// handOver() sets the state an FFGL host hands a plug-in (its defaults, with an output
// framebuffer bound and the viewport set); the destructor puts the host's state back.
#pragma once

#include <array>
#include <vector>

#include "fxhost/gl/gl.h"

namespace fxobs {

class SavedGlState {
public:
    // Texture and sampler bindings are saved on units 0..textureUnits-1 (OBS binds at most 8).
    static constexpr int kTextureUnits = 8;

    SavedGlState();
    ~SavedGlState();
    SavedGlState(const SavedGlState&) = delete;
    SavedGlState& operator=(const SavedGlState&) = delete;

    // FFGL's defaults, `framebuffer` bound for drawing and reading, viewport 0,0 w x h.
    void handOver(GLuint framebuffer, int width, int height);

private:
    struct Unit {
        GLint texture2d = 0, textureRectangle = 0, textureCube = 0, texture2dArray = 0, sampler = 0;
    };

    GLint program_ = 0, vertexArray_ = 0, arrayBuffer_ = 0, uniformBuffer_ = 0, packBuffer_ = 0,
          unpackBuffer_ = 0, drawFramebuffer_ = 0, readFramebuffer_ = 0, renderbuffer_ = 0, activeTexture_ = 0;
    std::array<Unit, kTextureUnits> units_{};
    std::array<GLint, 4> viewport_{}, scissorBox_{};
    GLint blendSrcRgb_ = 0, blendDstRgb_ = 0, blendSrcAlpha_ = 0, blendDstAlpha_ = 0;
    GLint blendEquationRgb_ = 0, blendEquationAlpha_ = 0;
    std::array<GLfloat, 4> blendColour_{}, clearColour_{};
    GLint depthFunc_ = 0, frontFace_ = 0, cullFace_ = 0, polygonMode_[2] = {0, 0};
    GLboolean depthMask_ = GL_TRUE;
    std::array<GLboolean, 4> colourMask_{};
    GLint packAlignment_ = 4, unpackAlignment_ = 4, unpackRowLength_ = 0;
    std::vector<GLboolean> enables_;  // one per entry of the capability table
};

}  // namespace fxobs
