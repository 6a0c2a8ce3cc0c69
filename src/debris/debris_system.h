// The debris system of one instance: its programs and state targets, and the debris step
// of a frame (four simulation stages, the atlas, the index flip, the tiles each piece can
// reach and the composite into the framebuffer bound by the caller). It knows nothing of the framework: a frame's
// inputs come in a DebrisFrame.
#pragma once

#include "debris/debris_programs.h"
#include "debris/debris_targets.h"
#include "debris/materials.h"
#include "ffgl/gl_objects.h"
#include "ffgl/quad.h"

namespace fx::debris {

struct DebrisFrame {
    GLuint fxTex = 0;        // the effect picture this frame
    GLuint physField = 0;    // newest body velocity field
    GLuint maskField = 0;    // newest mask field
    GLuint motionField = 0;  // newest motion field, or the mask field when there is none
    bool useMotion = false;  // whether motionField is a motion field
    int viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;  // the composite's
    float aspect = 1.7778f;  // effect picture width / height
    float dt = 1.0f / 60.0f;
    float ptime = 0.0f;
    float seed = 1.0f;
    float amount = 0.0f;     // "Debris"
    float inertia = 1.0f;    // "Inertia"
    float collide = 1.0f;    // "Collide"
    float ground = 1.0f;     // "Ground"
    DebrisMaterial material = kDebrisMaterials[0];
    ffglex::DebugLabels labels;  // the passes' debug groups and the reach target's name
};

class DebrisSystem {
public:
    explicit DebrisSystem(DebrisShaderTexts texts = builtInDebrisShaders()) : programs_(texts) {}

    // Builds the programs a step with this piece shape (`mShape`) draws with; false after a
    // failed build, until `release`.
    bool ensurePrograms(int shape, const ffglex::DebugLabels& labels = {}) { return programs_.ensure(shape, labels); }
    // Makes and clears the state and atlas targets when missing, and records the effect
    // picture's size (the debris size) on success.
    bool ensureTargets(int width, int height, const ffglex::DebugLabels& labels = {});
    // Frees programs and targets, forgets a failed build and the debris size. The
    // current index stays.
    void release();

    // The debris step. Needs the programs and targets (the composite's variant for the
    // material's shape and the reach target, at the viewport's size, are made here when
    // missing); draws nothing without them.
    void run(const DebrisFrame& frame, const ffglex::Quad& quad);

    int debrisWidth() const { return debrisWidth_; }
    int debrisHeight() const { return debrisHeight_; }
    const DebrisTargets& targets() const { return targets_; }
    const DebrisPrograms& programs() const { return programs_; }

private:
    void simulate(const DebrisFrame& frame, const ffglex::Quad& quad);
    void drawAtlas(const DebrisFrame& frame, const ffglex::Quad& quad);
    void findReach(const DebrisFrame& frame, const ffglex::Quad& quad);
    void composite(const DebrisFrame& frame, const ffglex::Quad& quad);

    DebrisPrograms programs_;
    DebrisTargets targets_;
    ffglex::VertexArray tiles_;  // attribute-free: the tiles' vertices come from their index
    int debrisWidth_ = 0, debrisHeight_ = 0;
};

}  // namespace fx::debris
