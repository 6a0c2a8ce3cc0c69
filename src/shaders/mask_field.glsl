#version 410 core
// Mask field: per field texel, the mask coverage (r) and luma x alpha (a) of the frame
// picture, each the mean of a 2 x 2 supersample inside the texel. g and b are filled by
// the separable blur.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D inputTexture;
uniform vec2 maxUV;
uniform vec2 fieldTexel;
uniform float maskMode;  // 0 alpha, 1 luma key, 2 full frame; anything else counts as alpha
uniform float lumaKey;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);

void main() {
    vec2 o = fieldTexel * 0.25;
    vec2 taps[4] = vec2[4](vec2(-o.x, -o.y), vec2(o.x, -o.y), vec2(-o.x, o.y), vec2(o.x, o.y));
    int mode = int(maskMode + 0.5);
    float m = 0.0;
    float l = 0.0;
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
    }
    fragColor = vec4(m / 4.0, 0.0, 0.0, l / 4.0);
}
