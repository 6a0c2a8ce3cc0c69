
// Gradient of channel ch of the mask field, per uv; on a mask channel it points into
// the person.
vec2 fieldGrad(vec2 p, int ch) {
    vec2 e = fieldTexel * 1.5;
    float dx = field(p + vec2(e.x, 0.0))[ch] - field(p - vec2(e.x, 0.0))[ch];
    float dy = field(p + vec2(0.0, e.y))[ch] - field(p - vec2(0.0, e.y))[ch];
    return vec2(dx / (2.0 * e.x), dy / (2.0 * e.y));
}

// Four-stop gradient map over t in 0..1.
vec3 grad4(float t, vec3 a, vec3 b, vec3 c, vec3 d) {
    t = clamp(t, 0.0, 1.0) * 3.0;
    if (t < 1.0) return mix(a, b, t);
    if (t < 2.0) return mix(b, c, t - 1.0);
    return mix(c, d, t - 2.0);
}

// The colour 0xRRGGBB.
vec3 hex(int h) { return vec3((h >> 16) & 255, (h >> 8) & 255, h & 255) / 255.0; }

// Straight colour and coverage to the premultiplied form the host expects.
vec4 outPM(vec3 c, float a) {
    a = clamp(a, 0.0, 1.0);
    return vec4(clamp(c, 0.0, 1.0) * a, a);
}

// Final guard: NaN or infinity gives transparent black, and no colour exceeds alpha.
// The test reads the exponent bits, which no driver optimises away.
vec4 safePM(vec4 c) {
    if (any(equal(floatBitsToUint(c) & 0x7F800000u, uvec4(0x7F800000u)))) return vec4(0.0);
    c = clamp(c, 0.0, 1.0);
    return vec4(min(c.rgb, vec3(c.a)), c.a);
}

// Premultiplied "over".
vec4 over(vec4 top, vec4 under) { return top + under * (1.0 - top.a); }
// ==== end common ====

// Body velocity in P units per second, and the spring's lag and overshoot in P units.
vec2 bodyVelP(vec2 p) {
    vec2 v = bodyVel(p) * 1.6;
    return vec2(v.x * ASPECT(), v.y);
}
vec2 inertiaP(vec2 p) {
    vec2 d = inertiaD(p);
    return vec2(d.x * ASPECT(), d.y) * Inertia;
}
