#version 410 core
// The blurred mask field: r and a from the mask field, g and b (the small and large blurs)
// unpacked from the vertical blur pass, whose texel x / 4 holds field texel x in component
// x mod 4.
out vec4 fragColor;

uniform sampler2D maskTex;   // the mask field
uniform sampler2D smallTex;  // the vertical blur pass's packed results
uniform sampler2D largeTex;

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 q = ivec2(p.x / 4, p.y);
    int component = p.x % 4;
    vec4 c = texelFetch(maskTex, p, 0);
    fragColor = vec4(c.r, texelFetch(smallTex, q, 0)[component], texelFetch(largeTex, q, 0)[component], c.a);
}
