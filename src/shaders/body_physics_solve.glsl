// The body physics' Lucas-Kanade solve, shared by the programs that sum windows: the sums
// of one window, and their regularised solve (the Tikhonov term settles the aperture
// problem) into the flow in uv per second (xy) and the gradient matrix's trace (z).
struct WindowSums {
    float xx, xy, yy, xt, yt;
};

// Adds the tap with differences `tap` (x and y across two texels, change since last
// frame) at window weight w.
void addTap(inout WindowSums s, vec3 tap, float w, vec2 fieldTexel, float dt) {
    vec2 g = tap.xy / (2.0 * fieldTexel);
    float t = tap.z / dt;
    s.xx += g.x * g.x * w;
    s.xy += g.x * g.y * w;
    s.yy += g.y * g.y * w;
    s.xt += g.x * t * w;
    s.yt += g.y * t * w;
}

vec3 solveWindow(WindowSums s) {
    float tr = s.xx + s.yy;
    float lambda = 0.02 * tr + 0.001;
    float det = (s.xx + lambda) * (s.yy + lambda) - s.xy * s.xy;
    vec2 vn = -vec2((s.yy + lambda) * s.xt - s.xy * s.yt, (s.xx + lambda) * s.yt - s.xy * s.xt) / max(det, 1e-6);
    vn = clamp(vn, -4.0, 4.0);
    vn *= smoothstep(0.03, 0.09, length(vn));  // keying and sensor noise are no motion
    return vec3(vn, tr);
}
