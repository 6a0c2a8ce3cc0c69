#version 410 core
// One axis of the mask field's two Gaussian blurs, both at once: a small one (9 taps,
// sigma 2 texels) into g and a large one (15 taps at a stride of 3, sigma 12 texels) into
// b. The horizontal pass (FX_BLUR_VERTICAL 0) blurs the mask (r) into both; the vertical
// pass (FX_BLUR_VERTICAL 1) blurs g and b further. r and a pass through. Every tap lies on
// a texel centre, so each reads its texel directly, clamped at the grid's border.
#ifndef FX_BLUR_VERTICAL
#define FX_BLUR_VERTICAL 0
#endif
out vec4 fragColor;

uniform sampler2D src;

#if FX_BLUR_VERTICAL
const ivec2 kStep = ivec2(0, 1);
#define SMALL_OF(s) s.g
#define LARGE_OF(s) s.b
#else
const ivec2 kStep = ivec2(1, 0);
#define SMALL_OF(s) s.r
#define LARGE_OF(s) s.r
#endif

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(src, 0) - 1;
    vec4 c = texelFetch(src, p, 0);

    float smallSum = 0.0;
    float smallWeights = 0.0;
    for (int i = -4; i <= 4; ++i) {
        float w = exp(-float(i * i) / 8.0);
        vec4 s = texelFetch(src, clamp(p + kStep * i, ivec2(0), last), 0);
        smallSum += w * SMALL_OF(s);
        smallWeights += w;
    }

    float largeSum = 0.0;
    float largeWeights = 0.0;
    for (int i = -7; i <= 7; ++i) {
        float w = exp(-float(i * i) / 32.0);
        vec4 s = texelFetch(src, clamp(p + kStep * (3 * i), ivec2(0), last), 0);
        largeSum += w * LARGE_OF(s);
        largeWeights += w;
    }

    fragColor = vec4(c.r, smallSum / smallWeights, largeSum / largeWeights, c.a);
}
