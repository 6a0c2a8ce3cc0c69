#version 410 core
// Inertia low-pass: the spring displacement averaged over nine taps on a golden-angle
// spiral of 0.04 picture heights, made round on screen by the aspect factor.
// Output: rg low-passed displacement, b 0, a 1.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D physTex;
uniform float aspYX;  // viewport height / width

void main() {
    vec2 sum = 2.0 * texture(physTex, clamp(uv, 0.0, 1.0)).ba;
    for (int k = 1; k <= 8; ++k) {
        float an = 2.39996 * float(k);
        float rr = 0.04 * sqrt(float(k) / 8.0);
        vec2 offset = vec2(cos(an) * rr * aspYX, sin(an) * rr);
        sum += texture(physTex, clamp(uv + offset, 0.0, 1.0)).ba;
    }
    fragColor = vec4(sum / 10.0, 0.0, 1.0);
}
