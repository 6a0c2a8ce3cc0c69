// The uniforms the framework sets on the effect's own programs (pre, state, scatter and
// main), beside the SDK's defaults and the parameter values: one struct per group, each
// sent by its own `send`, the one place its names are written. Samplers go on their
// fixed units (texture_units.h) through `SamplerBinder`.
#pragma once

#include "analysis/vec2.h"
#include "ffgl/pass.h"
#include "ffgl/program.h"
#include "framework/echo_ring.h"
#include "framework/scatter_draw.h"
#include "framework/size_rules.h"
#include "framework/texture_units.h"

namespace fx {

using analysis::Vec2;

// One texel of a target of this size.
Vec2 texelOf(Size size);

// Puts textures on their fixed units for one pass and sets the program's samplers.
class SamplerBinder {
public:
    SamplerBinder(ffglex::Program& program, ffglex::TextureUnitList& units) : program_(program), units_(units) {}
    void bind(const FixedSampler& sampler, GLuint texture);

private:
    ffglex::Program& program_;
    ffglex::TextureUnitList& units_;
};

// `resolution`: the size the pass draws at, in place of the SDK's viewport size.
void sendResolution(ffglex::Program& program, Size size);

// `maxUV`: where the picture ends in its texture.
void sendMaxUV(ffglex::Program& program, Vec2 maxUV);

// Every effect pass: `maxUV`, one field texel, the bar clock.
struct FieldUniforms {
    Vec2 maxUV;
    Vec2 fieldTexel;
    float beatClock = 0.0f;
    void send(ffglex::Program& program) const;
};

// Passes that read the pre-pass table.
struct PreTableUniforms {
    Vec2 preTexel;
    void send(ffglex::Program& program) const;
};

// Passes that read the state memory; `iteration` only in the state pass itself.
struct StateUniforms {
    Vec2 stateTexel;
    float stateDt = 0.0f;
    void send(ffglex::Program& program) const;
    static void sendIteration(ffglex::Program& program, int iteration);
};

// The main pass's echo frames: their ages, newest first, and how many there are.
struct EchoUniforms {
    float ages[kMaxEchoFrames] = {};
    int count = 0;
    void send(ffglex::Program& program) const;
};

// Where the main pass finds a field uv in the field slopes targets, whose border of a texel
// all round the field grid `field` does not cover.
void sendFieldSlopesMap(ffglex::Program& program, Size field);

// The main pass reads the inertia field the low-pass made (generic inertia only).
void sendInertiaPre(ffglex::Program& program, bool on);
// The main pass lays the scatter picture over the input; off where the scatter pass did
// not run this frame.
void sendScatterOn(ffglex::Program& program, bool on);

// The scatter target's margin, read by the scatter programs and the main pass.
void sendScatterMargin(ffglex::Program& program, int margin);

// One scatter draw: its tile, the tile's first drawn cell and its row length.
void sendScatterDraw(ffglex::Program& program, const ScatterDraw& draw);

}  // namespace fx
