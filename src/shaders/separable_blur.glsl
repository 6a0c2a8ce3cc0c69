#version 410 core
// One axis of the mask field's two Gaussian blurs: a small one (9 taps, sigma 2 texels)
// and a large one (15 taps at a stride of 3, sigma 12 texels). Each fragment works on four
// field texels of a row at once: output texel (x, y) packs the results of field texels
// 4x .. 4x + 3 of row y, small blur in output 0 and large blur in output 1. The horizontal
// pass (FX_BLUR_VERTICAL 0) blurs the mask (r of the mask field) into both; the vertical
// pass (FX_BLUR_VERTICAL 1) blurs both packed results further. Every tap is a whole texel,
// read through a nearest-texel sampler clamped to the edge (the border texel beyond the
// border); the horizontal pass gathers them two at a time.
#ifndef FX_BLUR_VERTICAL
#define FX_BLUR_VERTICAL 0
#endif
layout(location = 0) out vec4 smallOut;
layout(location = 1) out vec4 largeOut;

#if FX_BLUR_VERTICAL
uniform sampler2D smallTex;  // the horizontal pass's packed results
uniform sampler2D largeTex;

// The packed texel `rows` rows from this one.
vec4 packedAt(sampler2D tex, int rows) {
    return texture(tex, (gl_FragCoord.xy + vec2(0.0, float(rows))) / vec2(textureSize(tex, 0)));
}
#else
uniform sampler2D maskTex;  // the mask field

// The mask of this row's field texels 4x - 21 .. 4x + 24, every one a tap of some output.
const int kReach = 21;
float masks[4 + 2 * kReach];
void readMasks() {
    vec2 texel = 1.0 / vec2(textureSize(maskTex, 0));
    float first = 4.0 * floor(gl_FragCoord.x) - float(kReach);
    // Two texels of the row per gather: at the corner after texel `first + n` and above
    // this row, w is that texel and z the next (the row above comes along unused).
    float row = floor(gl_FragCoord.y) + 1.0;
    for (int n = 0; n < 4 + 2 * kReach; n += 2) {
        vec4 pair = textureGather(maskTex, vec2(first + float(n) + 1.0, row) * texel);
        masks[n] = pair.w;
        masks[n + 1] = pair.z;
    }
}
// The masks of the four field texels `steps` texels along the row from this fragment's.
vec4 masksAt(int steps) {
    int n = kReach + steps;
    return vec4(masks[n], masks[n + 1], masks[n + 2], masks[n + 3]);
}
#endif

void main() {
#if !FX_BLUR_VERTICAL
    readMasks();
#endif
    vec4 smallSum = vec4(0.0);
    float smallWeights = 0.0;
    for (int i = -4; i <= 4; ++i) {
        float w = exp(-float(i * i) / 8.0);
#if FX_BLUR_VERTICAL
        smallSum += w * packedAt(smallTex, i);
#else
        smallSum += w * masksAt(i);
#endif
        smallWeights += w;
    }

    vec4 largeSum = vec4(0.0);
    float largeWeights = 0.0;
    for (int i = -7; i <= 7; ++i) {
        float w = exp(-float(i * i) / 32.0);
#if FX_BLUR_VERTICAL
        largeSum += w * packedAt(largeTex, 3 * i);
#else
        largeSum += w * masksAt(3 * i);
#endif
        largeWeights += w;
    }

    smallOut = smallSum / smallWeights;
    largeOut = largeSum / largeWeights;
}
