#version 410 core
// One axis of the mask field's two Gaussian blurs, both at once: a small one (9 taps,
// sigma 2 texels) into g and a large one (15 taps at a stride of 3, sigma 12 texels) into
// b. The horizontal pass (FX_BLUR_VERTICAL 0) blurs the mask (r) into both; the vertical
// pass (FX_BLUR_VERTICAL 1) blurs g and b further. r and a pass through. Every tap lies on
// a texel centre and `src` is read through a nearest-texel sampler clamped to the edge, so
// each tap is its texel exactly, the grid's border texel beyond the border.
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

// The texel `steps` texels from this one along the axis.
vec4 tap(int steps, vec2 texel) { return texture(src, (gl_FragCoord.xy + vec2(kStep * steps)) * texel); }

void main() {
    vec2 texel = 1.0 / vec2(textureSize(src, 0));
    vec4 c = tap(0, texel);

    float smallSum = 0.0;
    float smallWeights = 0.0;
    for (int i = -4; i <= 4; ++i) {
        float w = exp(-float(i * i) / 8.0);
        vec4 s = tap(i, texel);
        smallSum += w * SMALL_OF(s);
        smallWeights += w;
    }

    float largeSum = 0.0;
    float largeWeights = 0.0;
    for (int i = -7; i <= 7; ++i) {
        float w = exp(-float(i * i) / 32.0);
        vec4 s = tap(3 * i, texel);
        largeSum += w * LARGE_OF(s);
        largeWeights += w;
    }

    fragColor = vec4(c.r, smallSum / smallWeights, largeSum / largeWeights, c.a);
}
