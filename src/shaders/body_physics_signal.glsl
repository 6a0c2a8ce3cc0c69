#version 410 core
// The signal pass before the body physics, per field texel: the differences of the signal
// (soft mask plus a little luma) across two texels in x (r) and y (g), the neighbours
// clamped at the grid's border, and the signal's change since last frame (b).
// Filtered, these equal the differences of the filtered signal wherever no footprint
// reaches the border, so each Lucas-Kanade tap reads one texel.
out vec4 signalOut;

uniform sampler2D fieldTex;  // this frame's smoothed mask field
uniform sampler2D physVTex;  // last frame's signal memory (b mask, a luma)

float signalOf(vec4 f) { return 0.75 * f.g + 0.25 * f.a; }
float signalAt(ivec2 p, ivec2 last) { return signalOf(texelFetch(fieldTex, clamp(p, ivec2(0), last), 0)); }

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(fieldTex, 0) - 1;
    vec4 memory = texelFetch(physVTex, p, 0);
    signalOut = vec4(signalAt(p + ivec2(1, 0), last) - signalAt(p - ivec2(1, 0), last),
                     signalAt(p + ivec2(0, 1), last) - signalAt(p - ivec2(0, 1), last),
                     signalAt(p, last) - (0.75 * memory.b + 0.25 * memory.a), 0.0);
}
