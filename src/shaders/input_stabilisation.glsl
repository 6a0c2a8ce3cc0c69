#version 410 core
// Input stabilisation: low-passes the alpha of the (premultiplied) input over time, keeps
// the current colour and lets large alpha changes through at once. A pixel fading out
// keeps its last colour instead of turning black. Covers the whole input texture, so uv
// addresses it directly; with FX_STAB_TEXELS 1 (the target as large as the input) each
// pixel reads its own texel of each.
#ifndef FX_STAB_TEXELS
#define FX_STAB_TEXELS 0
#endif
in vec2 uv;
out vec4 fragColor;

uniform sampler2D inputTexture;
uniform sampler2D prevTex;  // the previous stabilised frame
uniform float amin;         // smallest step towards the current frame
uniform float warm;         // 0 while the history is not trusted yet

void main() {
#if FX_STAB_TEXELS
    // Both are read through a nearest-texel sampler: this pixel's own texel of each.
    vec4 c = texture(inputTexture, gl_FragCoord.xy / vec2(textureSize(inputTexture, 0)));
    vec4 p = texture(prevTex, gl_FragCoord.xy / vec2(textureSize(prevTex, 0)));
#else
    vec4 c = texture(inputTexture, uv);
    vec4 p = texture(prevTex, uv);
#endif
    float k = clamp(amin + smoothstep(0.1, 0.45, abs(c.a - p.a)), 0.0, 1.0);
    float a = warm > 0.5 ? mix(p.a, c.a, k) : c.a;
    // The current colour, else the last one, else black: one division either way.
    bool current = c.a > 0.02;
    vec4 from = current ? c : p;
    vec3 colour = current || p.a > 1e-3 ? from.rgb / from.a : vec3(0.0);
    fragColor = vec4(colour * a, a);
}
