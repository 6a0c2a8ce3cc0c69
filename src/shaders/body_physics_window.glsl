#version 410 core
// The Lucas-Kanade windows of the body physics, four field texels per fragment. The 5 x 5
// windows (taps 1.5 texels apart) of texels (x, y), (x + 3, y), (x, y + 3) and
// (x + 3, y + 3) overlap: between them they read 7 x 7 taps of the signal pass instead of
// 100. Block (bx, by) has its base texel x at 6 (bx / 3) + bx % 3 (likewise y), so every
// run of six texels is three blocks' worth. Per sub-texel s = sx + 2 sy: the regularised
// flow (uv per second) in output 0 (s = 0, 1) or 1 (s = 2, 3), xy or zw, and the trace
// of its gradient matrix in component s of output 2. Each window's sums run in the order
// and the operations of the one-texel form (body_physics_solve.glsl).
#ifndef FX_SIGNAL_PAD
#define FX_SIGNAL_PAD 4
#endif
layout(location = 0) out vec4 flowLow;
layout(location = 1) out vec4 flowHigh;
layout(location = 2) out vec4 traceOut;

uniform sampler2D signalTex;     // the signal pass's differences
uniform sampler2D signalTexels;  // the same, read through a nearest-texel sampler
uniform vec2 signalTexel;        // one texel of the signal pass's (padded) grid
uniform vec2 fieldTexel;
uniform float dt;

// The sums of the window whose tap (i, j) is tap (i + 2 + dx, j + 2 + dy) of the block's.
WindowSums windowSums(vec3 taps[49], int dx, int dy) {
    WindowSums sums = WindowSums(0.0, 0.0, 0.0, 0.0, 0.0);
    for (int j = -2; j <= 2; ++j)
        for (int i = -2; i <= 2; ++i)
            addTap(sums, taps[7 * (j + 2 + dy) + i + 2 + dx], exp(-float(i * i + j * j) * 0.25), fieldTexel, dt);
    return sums;
}

void main() {
    ivec2 block = ivec2(gl_FragCoord.xy);
    vec2 base = vec2(6 * (block / 3) + block % 3);
    vec2 centre = (base + 0.5 + float(FX_SIGNAL_PAD)) * signalTexel;
    vec3 taps[49];
    for (int n = 0; n < 7; ++n)
        for (int m = 0; m < 7; ++m) {
            // Every other tap lies on a whole texel: read unfiltered, which costs less.
            vec2 at = centre + vec2(float(m - 2), float(n - 2)) * 1.5 * signalTexel;
            taps[7 * n + m] = (m % 2 == 0 && n % 2 == 0 ? texture(signalTexels, at) : texture(signalTex, at)).rgb;
        }
    vec3 r0 = solveWindow(windowSums(taps, 0, 0)), r1 = solveWindow(windowSums(taps, 2, 0));
    vec3 r2 = solveWindow(windowSums(taps, 0, 2)), r3 = solveWindow(windowSums(taps, 2, 2));
    flowLow = vec4(r0.xy, r1.xy);
    flowHigh = vec4(r2.xy, r3.xy);
    traceOut = vec4(r0.z, r1.z, r2.z, r3.z);
}
