#version 410 core
// Motion history at the stabilised input's size, for the motion reveal: a pixel moves
// when enough of its 3 x 3 neighbourhood changed since the last frame (single changed
// pixels are noise); the history spreads a little and fades by `decay` per frame.
// Output: r history, g raw motion, b 0, a 1.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D curTex;   // this frame's stabilised input
uniform sampler2D prevTex;  // last frame's stabilised input
uniform sampler2D histTex;  // last frame's history
uniform vec2 texel;
uniform float thr;
uniform float decay;
uniform float warm;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);

void main() {
    int changed = 0;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            vec2 q = uv + vec2(float(i), float(j)) * texel;
            vec4 c = texture(curTex, q);
            vec4 pv = texture(prevTex, q);
            float d = max(abs(dot(c.rgb, kLuma) - dot(pv.rgb, kLuma)), abs(c.a - pv.a) * 0.8);
            if (d >= thr) ++changed;
        }
    }
    float raw = smoothstep(2.5, 5.0, float(changed)) * warm;
    float hb = 0.5 * texture(histTex, uv).r +
               0.125 * (texture(histTex, uv + vec2(2.0 * texel.x, 0.0)).r +
                        texture(histTex, uv - vec2(2.0 * texel.x, 0.0)).r +
                        texture(histTex, uv + vec2(0.0, 2.0 * texel.y)).r +
                        texture(histTex, uv - vec2(0.0, 2.0 * texel.y)).r);
    float h = max(raw, hb * decay);
    fragColor = vec4(h, raw, 0.0, 1.0);
}
