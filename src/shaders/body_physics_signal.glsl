#version 410 core
// The signal pass before the body physics, on the field grid grown by FX_SIGNAL_PAD texels
// on every side. Per texel of field index i (which may lie outside the grid), with every
// read clamped to the grid as the texture unit clamps a filtered read (the inputs are read
// through a nearest-texel sampler clamped to the edge):
//   output 0: the differences of the signal (soft mask plus a little luma) across two
//     texels in x (r) and y (g), and the signal's change since last frame (b);
//   output 1: last frame's body velocity (rg) and the soft mask (b).
// A filtered read of output 0 then equals the differences of filtered reads of the signal,
// border included, so each Lucas-Kanade tap reads one texel; a read of output 1 gives a
// neighbour's velocity and weight at once.
#ifndef FX_SIGNAL_PAD
#define FX_SIGNAL_PAD 4
#endif
layout(location = 0) out vec4 signalOut;
layout(location = 1) out vec4 neighbourOut;

uniform sampler2D fieldTex;  // this frame's smoothed mask field
uniform sampler2D physTex;   // last frame's body velocity (rg)
uniform sampler2D physVTex;  // last frame's signal memory (b mask, a luma)

float signalOf(vec4 f) { return 0.75 * f.g + 0.25 * f.a; }

void main() {
    vec2 texel = 1.0 / vec2(textureSize(fieldTex, 0));
    // This texel's centre on the field grid, outside it where the padding lies.
    vec2 p = (gl_FragCoord.xy - float(FX_SIGNAL_PAD)) * texel;
#define SIGNAL_AT(dx, dy) signalOf(texture(fieldTex, p + vec2(dx, dy) * texel))
    vec4 field = texture(fieldTex, p);
    vec4 memory = texture(physVTex, p);
    signalOut = vec4(SIGNAL_AT(1.0, 0.0) - SIGNAL_AT(-1.0, 0.0), SIGNAL_AT(0.0, 1.0) - SIGNAL_AT(0.0, -1.0),
                     signalOf(field) - (0.75 * memory.b + 0.25 * memory.a), 0.0);
    neighbourOut = vec4(texture(physTex, p).rg, field.g, 0.0);
}
