#version 410 core
// Body physics on the field grid. Estimates the body's velocity by Lucas-Kanade optical
// flow on the soft mask plus a little luma (regularised, spread from the neighbours,
// decaying where nothing is measured) and drives a damped spring with the body's
// acceleration. One draw writes both results: the spring velocity and this frame's
// signal (physVTex, output 0), the body velocity and the spring displacement (physField,
// output 1).
// With FX_SIGNAL_TAPS 1 the window's flow comes solved from the window pass
// (body_physics_window.glsl, on the signal pass's differences) and each neighbour reads
// one texel of the signal pass (body_physics_signal.glsl) in place of two: the same values
// to float rounding. The solve is body_physics_solve.glsl's.
#ifndef FX_SIGNAL_TAPS
#define FX_SIGNAL_TAPS 0
#endif
#ifndef FX_SIGNAL_PAD
#define FX_SIGNAL_PAD 4
#endif
in vec2 uv;
layout(location = 0) out vec4 springOut;
layout(location = 1) out vec4 bodyOut;

uniform sampler2D fieldTex;  // this frame's smoothed mask field
uniform sampler2D physTex;   // last frame's body velocity (rg) and displacement (ba)
uniform sampler2D physVTex;  // last frame's spring velocity (rg) and signal (b mask, a luma)
uniform vec2 fieldTexel;
uniform float dt;
uniform float warm;
uniform float inertia;
#if FX_SIGNAL_TAPS
uniform sampler2D neighbourTex;  // the signal pass's velocity and mask
uniform vec2 signalTexel;        // one texel of the signal pass's (padded) grid
uniform sampler2D flowLowTex;    // the window pass's results
uniform sampler2D flowHighTex;
uniform sampler2D traceTex;
#endif

const float kStiffness = 101.0;                    // about 1.6 Hz
const float kDamping = 2.0 * 0.35 * sqrt(101.0);   // damping ratio 0.35: visible overshoot
const float kTwoPi = 6.28318530718;

float signalOf(vec4 f) { return 0.75 * f.g + 0.25 * f.a; }
float signalAt(vec2 p) { return signalOf(texture(fieldTex, p)); }

#if FX_SIGNAL_TAPS
// This texel's centre on the signal pass's grid.
vec2 signalCentre() { return (gl_FragCoord.xy + float(FX_SIGNAL_PAD)) * signalTexel; }

// This texel's flow (xy) and trace (z) from the window pass's block and sub-texel.
vec3 windowFlow() {
    ivec2 texel = ivec2(gl_FragCoord.xy);
    ivec2 r = texel % 6, sub = r / 3;
    // The block's texel centre; the results are read through a nearest-texel sampler.
    vec2 block = (vec2(3 * (texel / 6) + r % 3) + 0.5) / vec2(textureSize(traceTex, 0));
    vec4 flows = sub.y == 0 ? texture(flowLowTex, block) : texture(flowHighTex, block);
    return vec3(sub.x == 0 ? flows.xy : flows.zw, texture(traceTex, block)[sub.x + 2 * sub.y]);
}
#else
// Lucas-Kanade over a 5 x 5 window of taps 1.5 texels apart, spanning +-3 texels: each tap
// the signal's differences across two texels in x and y and its change since last frame.
vec3 windowFlow() {
    vec2 e = fieldTexel;
    WindowSums sums = WindowSums(0.0, 0.0, 0.0, 0.0, 0.0);
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            vec2 q = uv + vec2(float(i), float(j)) * e * 1.5;
            vec4 vq = texture(physVTex, q);
            vec3 tap = vec3(signalAt(q + vec2(e.x, 0.0)) - signalAt(q - vec2(e.x, 0.0)),
                            signalAt(q + vec2(0.0, e.y)) - signalAt(q - vec2(0.0, e.y)),
                            signalAt(q) - (0.75 * vq.b + 0.25 * vq.a));
            addTap(sums, tap, exp(-float(i * i + j * j) * 0.25), e, dt);
        }
    }
    return solveWindow(sums);
}
#endif

// The neighbour 2.5 texels away along `dir`: last frame's body velocity (rg) and the soft
// mask (b).
vec3 neighbour(vec2 dir) {
#if FX_SIGNAL_TAPS
    return texture(neighbourTex, signalCentre() + dir * 2.5 * signalTexel).rgb;
#else
    vec2 q = uv + dir * fieldTexel * 2.5;
    return vec3(texture(physTex, q).rg, texture(fieldTex, q).g);
#endif
}

void main() {
    vec4 F = texture(fieldTex, uv);
    vec4 Pp = texture(physTex, uv);
    vec4 Vp = texture(physVTex, uv);

    vec3 flow = windowFlow();
    vec2 vn = flow.xy;
    float tr = flow.z;

    // Flow counts only where there is structure to track.
    float confidence = smoothstep(20.0, 200.0, tr) * warm;

    // Neighbours on a circle of 2.5 texels, preferring those inside the body.
    vec2 nbr = vec2(0.0);
    float nbrWeights = 0.0;
    for (int k = 0; k < 8; ++k) {
        float an = kTwoPi * float(k) / 8.0;
        vec3 n = neighbour(vec2(cos(an), sin(an)));
        float wm = 0.3 + n.b;
        nbr += n.rg * wm;
        nbrWeights += wm;
    }
    nbr /= max(nbrWeights, 2.4);

    // The body keeps its velocity longer (1/1.5 s) than empty space (1/4 s).
    float inside = smoothstep(0.3, 0.7, F.g);
    float keep = exp(-dt * mix(4.0, 1.5, inside));
    vec2 vel = mix(mix(nbr, Pp.rg, 0.35) * keep, vn, confidence * 0.6) * warm;

    // Damped spring driven against the body's acceleration, semi-implicit.
    vec2 acc = clamp((vel - Pp.rg) / dt, -6.0, 6.0);
    vec2 sv = Vp.rg + (-kStiffness * Pp.ba - kDamping * Vp.rg - acc * 3.0 * inertia) * dt;
    vec2 D = clamp(Pp.ba + sv * dt, -0.08, 0.08);

    springOut = vec4(sv * warm, F.g, F.a);
    bodyOut = vec4(vel, D * warm);
}
