#version 410 core
// Body physics on the field grid. Estimates the body's velocity by Lucas-Kanade optical
// flow on the soft mask plus a little luma (regularised, spread from the neighbours,
// decaying where nothing is measured) and drives a damped spring with the body's
// acceleration. One draw writes both results: the spring velocity and this frame's
// signal (physVTex, output 0), the body velocity and the spring displacement (physField,
// output 1).
// With FX_SIGNAL_TAPS 1 each window tap reads the signal pass's differences (one read in
// place of six); exact where no tap's footprint reaches the clamp at the grid's border.
#ifndef FX_SIGNAL_TAPS
#define FX_SIGNAL_TAPS 0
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
uniform sampler2D signalTex;  // this frame's signal differences (body_physics_signal)
#endif

const float kStiffness = 101.0;                    // about 1.6 Hz
const float kDamping = 2.0 * 0.35 * sqrt(101.0);   // damping ratio 0.35: visible overshoot
const float kTwoPi = 6.28318530718;

float signalOf(vec4 f) { return 0.75 * f.g + 0.25 * f.a; }
float signalAt(vec2 p) { return signalOf(texture(fieldTex, p)); }

// One window tap at q: the signal's differences across two texels in x and y (rg) and its
// change since last frame (b).
vec3 windowTap(vec2 q, vec2 e) {
#if FX_SIGNAL_TAPS
    return texture(signalTex, q).rgb;
#else
    vec4 vq = texture(physVTex, q);
    return vec3(signalAt(q + vec2(e.x, 0.0)) - signalAt(q - vec2(e.x, 0.0)),
                signalAt(q + vec2(0.0, e.y)) - signalAt(q - vec2(0.0, e.y)),
                signalAt(q) - (0.75 * vq.b + 0.25 * vq.a));
#endif
}

void main() {
    vec2 e = fieldTexel;
    vec4 F = texture(fieldTex, uv);
    vec4 Pp = texture(physTex, uv);
    vec4 Vp = texture(physVTex, uv);

    // Lucas-Kanade over a 5 x 5 window spanning +-3 texels.
    float sxx = 0.0, sxy = 0.0, syy = 0.0, sxt = 0.0, syt = 0.0;
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            vec2 q = uv + vec2(float(i), float(j)) * e * 1.5;
            vec3 tap = windowTap(q, e);
            vec2 g = tap.xy / (2.0 * e);
            float t = tap.z / dt;
            float w = exp(-float(i * i + j * j) * 0.25);
            sxx += g.x * g.x * w;
            sxy += g.x * g.y * w;
            syy += g.y * g.y * w;
            sxt += g.x * t * w;
            syt += g.y * t * w;
        }
    }

    // Regularised solve: the Tikhonov term settles the aperture problem.
    float tr = sxx + syy;
    float lambda = 0.02 * tr + 0.001;
    float det = (sxx + lambda) * (syy + lambda) - sxy * sxy;
    vec2 vn = -vec2((syy + lambda) * sxt - sxy * syt, (sxx + lambda) * syt - sxy * sxt) / max(det, 1e-6);
    vn = clamp(vn, -4.0, 4.0);
    vn *= smoothstep(0.03, 0.09, length(vn));  // keying and sensor noise are no motion

    // Flow counts only where there is structure to track.
    float confidence = smoothstep(20.0, 200.0, tr) * warm;

    // Neighbours on a circle of 2.5 texels, preferring those inside the body.
    vec2 nbr = vec2(0.0);
    float nbrWeights = 0.0;
    for (int k = 0; k < 8; ++k) {
        float an = kTwoPi * float(k) / 8.0;
        vec2 q = uv + vec2(cos(an), sin(an)) * e * 2.5;
        float wm = 0.3 + texture(fieldTex, q).g;
        nbr += texture(physTex, q).rg * wm;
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
