#version 410 core
// One axis of the mask field's two Gaussian blurs, both at once: a small one (9 taps,
// sigma 2 texels) into g and a large one (15 taps at a stride of 3, sigma 12 texels) into
// b. The horizontal pass blurs the mask (r) into both; the vertical pass blurs g and b
// further. r and a pass through. Every tap lies on a texel centre of a source the size
// of the target, so texels are read directly (clamped to the edge, as the sampler would)
// without filtering, which costs a software renderer several times more.
out vec4 fragColor;

uniform sampler2D src;    // the size of the target
uniform vec2 dir;         // one texel along the blur axis
uniform float passIndex;  // 0 horizontal, 1 vertical

ivec2 texel;
ivec2 lastTexel;
ivec2 axis;

vec4 tap(int offset) { return texelFetch(src, clamp(texel + axis * offset, ivec2(0), lastTexel), 0); }

void main() {
    texel = ivec2(gl_FragCoord.xy);
    lastTexel = textureSize(src, 0) - 1;
    axis = ivec2(dir.x != 0.0 ? 1 : 0, dir.y != 0.0 ? 1 : 0);
    vec4 c = tap(0);
    bool horizontal = passIndex < 0.5;

    float smallSum = 0.0;
    float smallWeights = 0.0;
    for (int i = -4; i <= 4; ++i) {
        float w = exp(-float(i * i) / 8.0);
        vec4 s = tap(i);
        smallSum += w * (horizontal ? s.r : s.g);
        smallWeights += w;
    }

    float largeSum = 0.0;
    float largeWeights = 0.0;
    for (int i = -7; i <= 7; ++i) {
        float w = exp(-float(i * i) / 32.0);
        vec4 s = tap(i * 3);
        largeSum += w * (horizontal ? s.r : s.b);
        largeWeights += w;
    }

    fragColor = vec4(c.r, smallSum / smallWeights, largeSum / largeWeights, c.a);
}
