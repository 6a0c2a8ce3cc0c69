#version 410 core
// The signal pass before the body physics, on the field grid grown by FX_SIGNAL_PAD texels
// on every side. Per texel of field index i (which may lie outside the grid), with every
// read clamped to the grid as the texture unit clamps a filtered read:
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
    ivec2 last = textureSize(fieldTex, 0) - 1;
    ivec2 i = ivec2(gl_FragCoord.xy) - FX_SIGNAL_PAD;
    ivec2 p = clamp(i, ivec2(0), last);
#define SIGNAL_AT(x, y) signalOf(texelFetch(fieldTex, clamp(ivec2(x, y), ivec2(0), last), 0))
    vec4 field = texelFetch(fieldTex, p, 0);
    vec4 memory = texelFetch(physVTex, p, 0);
    signalOut = vec4(SIGNAL_AT(i.x + 1, p.y) - SIGNAL_AT(i.x - 1, p.y),
                     SIGNAL_AT(p.x, i.y + 1) - SIGNAL_AT(p.x, i.y - 1),
                     signalOf(field) - (0.75 * memory.b + 0.25 * memory.a), 0.0);
    neighbourOut = vec4(texelFetch(physTex, p, 0).rg, field.g, 0.0);
}
