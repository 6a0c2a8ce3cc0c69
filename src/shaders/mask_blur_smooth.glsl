#version 410 core
// The mask field's last pass. This frame's blurred field: r and a from the mask field, g
// and b (the small and large blurs) unpacked from the vertical blur pass, whose texel x / 4
// holds field texel x in component x mod 4. Then each channel smoothed over time: moved
// from the previous smoothed field towards this frame's by at least amin, and at once
// where the change is large.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D maskTex;   // the mask field
uniform sampler2D smallTex;  // the vertical blur pass's packed results
uniform sampler2D largeTex;
uniform sampler2D prevTex;   // the previous smoothed field
uniform float amin;
uniform float warm;          // 0 while the history is not trusted yet

void main() {
    // This frame's values are whole texels, read through a nearest-texel sampler.
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec2 q = (vec2(p.x / 4, p.y) + 0.5) / vec2(textureSize(smallTex, 0));
    int component = p.x % 4;
    vec4 m = texture(maskTex, uv);
    vec4 c = vec4(m.r, texture(smallTex, q)[component], texture(largeTex, q)[component], m.a);
    vec4 previous = texture(prevTex, uv);
    vec4 k = clamp(amin + smoothstep(0.06, 0.35, abs(c - previous)), 0.0, 1.0);
    fragColor = warm > 0.5 ? mix(previous, c, k) : c;
}
