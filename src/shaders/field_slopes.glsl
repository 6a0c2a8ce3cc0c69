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
// Output 2: the large blur's (b) sums and differences of texels three apart, for the
// studio look's tube, which reads the blur 1.5 texels either side of a pixel in x and in
// y: x + 3 and x in r (sum) and g (difference), y + 3 and y in b and a. Its texel q holds
// field texel q - 2 (a border of two before the grid, none after): a filtered read of it
// half a texel before the slopes' gives both x reads at once, and likewise in y.
in vec2 uv;
layout(location = 0) out vec4 heightAndLuma;
layout(location = 1) out vec4 mask;
layout(location = 2) out vec4 blurPairs;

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
    ivec2 q = p - 1;
    float b = texelAt(q).b, bx = texelAt(q + ivec2(3, 0)).b, by = texelAt(q + ivec2(0, 3)).b;
    blurPairs = vec4(bx + b, bx - b, by + b, by - b);
}
