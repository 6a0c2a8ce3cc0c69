#version 410 core
// One axis of the mask field's two Gaussian blurs, both at once: a small one (9 taps,
// sigma 2 texels) into g and a large one (15 taps at a stride of 3, sigma 12 texels) into
// b. The horizontal pass blurs the mask (r) into both; the vertical pass blurs g and b
// further. r and a pass through.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D src;
uniform vec2 dir;         // one texel along the blur axis
uniform float passIndex;  // 0 horizontal, 1 vertical

void main() {
    vec4 c = texture(src, uv);
    bool horizontal = passIndex < 0.5;

    float smallSum = 0.0;
    float smallWeights = 0.0;
    for (int i = -4; i <= 4; ++i) {
        float w = exp(-float(i * i) / 8.0);
        vec4 s = texture(src, uv + dir * float(i));
        smallSum += w * (horizontal ? s.r : s.g);
        smallWeights += w;
    }

    float largeSum = 0.0;
    float largeWeights = 0.0;
    for (int i = -7; i <= 7; ++i) {
        float w = exp(-float(i * i) / 32.0);
        vec4 s = texture(src, uv + dir * float(i) * 3.0);
        largeSum += w * (horizontal ? s.r : s.b);
        largeWeights += w;
    }

    fragColor = vec4(c.r, smallSum / smallWeights, largeSum / largeWeights, c.a);
}
