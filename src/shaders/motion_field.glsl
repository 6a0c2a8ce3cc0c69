#version 410 core
// Motion field on the field grid: raw motion where the luma changed since the last frame,
// and a history that spreads to the neighbours and fades by `decay` per frame.
// Output: r history, g raw motion, b this frame's luma (compared next frame), a 1.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D inputTexture;
uniform sampler2D prevTex;  // last frame's motion field
uniform vec2 maxUV;
uniform vec2 fieldTexel;
uniform float sens;   // 0..1, higher detects smaller changes
uniform float decay;  // history kept per frame
uniform float warm;   // 0 while the stored luma is not a real frame yet

const vec3 kLuma = vec3(0.299, 0.587, 0.114);

float lumaAt(vec2 p) {
    return dot(texture(inputTexture, clamp(p, 0.0, 1.0) * maxUV).rgb, kLuma);
}

void main() {
    vec2 o = fieldTexel * 0.25;
    float lc = 0.25 * (lumaAt(uv + vec2(-o.x, -o.y)) + lumaAt(uv + vec2(o.x, -o.y)) +
                       lumaAt(uv + vec2(-o.x, o.y)) + lumaAt(uv + vec2(o.x, o.y)));
    vec4 p = texture(prevTex, uv);
    float thr = mix(0.14, 0.012, sens);
    float raw = smoothstep(thr, thr * 2.5 + 0.02, abs(lc - p.b)) * warm;
    float nb = 0.25 * (texture(prevTex, uv + vec2(fieldTexel.x, 0.0)).r +
                       texture(prevTex, uv - vec2(fieldTexel.x, 0.0)).r +
                       texture(prevTex, uv + vec2(0.0, fieldTexel.y)).r +
                       texture(prevTex, uv - vec2(0.0, fieldTexel.y)).r);
    float hist = max(raw, mix(p.r, nb, 0.5) * decay);
    fragColor = vec4(hist, raw, lc, 1.0);
}
