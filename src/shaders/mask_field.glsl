#version 410 core
// Mask field: per field texel, the mask coverage (r) and luma x alpha (a) of the frame
// picture, each the mean of a 2 x 2 supersample inside the texel. g and b are filled by
// the separable blur.
// With FX_MOTION_FIELD 1 the same four reads also give the motion field (output 1): raw
// motion where the luma changed since the last frame, and a history that spreads to the
// neighbours and fades by `decay` per frame. Its channels: r history, g raw motion, b
// this frame's luma (compared next frame), a 1.
#ifndef FX_MOTION_FIELD
#define FX_MOTION_FIELD 0
#endif
in vec2 uv;
layout(location = 0) out vec4 fragColor;

uniform sampler2D inputTexture;
uniform vec2 maxUV;
uniform vec2 fieldTexel;
uniform float maskMode;  // 0 alpha, 1 luma key, 2 full frame; anything else counts as alpha
uniform float lumaKey;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);

#if FX_MOTION_FIELD
layout(location = 1) out vec4 motionOut;

uniform sampler2D prevTex;  // last frame's motion field
uniform float sens;   // 0..1, higher detects smaller changes
uniform float decay;  // history kept per frame
uniform float warm;   // 0 while the stored luma is not a real frame yet

// The motion field for this frame's luma `lc` (of the premultiplied colour).
vec4 motionField(float lc) {
    vec4 p = texture(prevTex, uv);
    float thr = mix(0.14, 0.012, sens);
    float raw = smoothstep(thr, thr * 2.5 + 0.02, abs(lc - p.b)) * warm;
    // The four neighbours' history from two gathers of r: the 2 x 2 texels left of and
    // above this one (w: left, y: above), and those right of and below it (y: right,
    // w: below). Clamped to the edge as single reads are.
    vec4 leftAbove = textureGather(prevTex, uv + vec2(-0.5, 0.5) * fieldTexel);
    vec4 rightBelow = textureGather(prevTex, uv + vec2(0.5, -0.5) * fieldTexel);
    float nb = 0.25 * (rightBelow.y + leftAbove.w + leftAbove.y + rightBelow.w);
    float hist = max(raw, mix(p.r, nb, 0.5) * decay);
    return vec4(hist, raw, lc, 1.0);
}
#endif

void main() {
    vec2 o = fieldTexel * 0.25;
    vec2 taps[4] = vec2[4](vec2(-o.x, -o.y), vec2(o.x, -o.y), vec2(-o.x, o.y), vec2(o.x, o.y));
    int mode = int(maskMode + 0.5);
    float m = 0.0;
    float l = 0.0;
    float premultipliedLuma = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec4 c = texture(inputTexture, clamp(uv + taps[i], 0.0, 1.0) * maxUV);
        vec3 s = c.a > 1e-4 ? c.rgb / c.a : vec3(0.0);
        float y = dot(s, kLuma);
        float mask = c.a;
        if (mode == 1) {
            mask = smoothstep(lumaKey - 0.04, lumaKey + 0.04, y) * step(1e-4, c.a);
        } else if (mode == 2) {
            mask = 1.0;
        }
        m += mask;
        l += y * c.a;
        premultipliedLuma += dot(c.rgb, kLuma);
    }
    fragColor = vec4(m / 4.0, 0.0, 0.0, l / 4.0);
#if FX_MOTION_FIELD
    motionOut = motionField(0.25 * premultipliedLuma);
#endif
}
