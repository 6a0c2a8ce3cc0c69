#version 410 core
// Field slopes: per field texel, the mask field's differences across four texels (two on
// each side) in x and y, for the 3D looks. A pixel of the picture reads its slopes with one
// filtered read where it took four: filtering is linear in the texels, so the difference
// of two filtered reads a whole number of texels apart is the filtered difference. The
// target has a border of one texel all round (texel q holds field texel q - 1), so that a
// read between the outermost texel centre and the edge still finds its two neighbours,
// as the two field reads did; only the field texels themselves are clamped to the edge.
// Output 0: the height's slopes (x, y; height = 0.65 b + 0.35 g) and the luma's (z, w: a).
// Output 1: the mask's slopes (x, y: r), 0, 1.
in vec2 uv;
layout(location = 0) out vec4 heightAndLuma;
layout(location = 1) out vec4 mask;

uniform sampler2D fieldTex;  // the smoothed mask field

vec4 texelAt(ivec2 p) {
    ivec2 size = textureSize(fieldTex, 0);
    return texelFetch(fieldTex, clamp(p, ivec2(0), size - 1), 0);
}

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy) - 1;
    vec4 x1 = texelAt(p + ivec2(2, 0));
    vec4 x0 = texelAt(p - ivec2(2, 0));
    vec4 y1 = texelAt(p + ivec2(0, 2));
    vec4 y0 = texelAt(p - ivec2(0, 2));
    const vec2 heightOf = vec2(0.65, 0.35);  // weights of b and g
    heightAndLuma = vec4(dot(x1.bg, heightOf) - dot(x0.bg, heightOf), dot(y1.bg, heightOf) - dot(y0.bg, heightOf),
                         x1.a - x0.a, y1.a - y0.a);
    mask = vec4(x1.r - x0.r, y1.r - y0.r, 0.0, 1.0);
}
