// Desktop GLSL's textureGather, which GLSL ES 3.00 lacks: the red channel of the 2 x 2
// texels a linear read at p blends, in the built-in's order (left top, right top, right
// bottom, left bottom), clamped to the edge.
vec4 fxTextureGather(sampler2D s, vec2 p) {
    ivec2 size = textureSize(s, 0);
    ivec2 low = ivec2(floor(p * vec2(size) - 0.5));
    ivec2 last = size - 1;
    ivec2 a = clamp(low, ivec2(0), last);
    ivec2 b = clamp(low + 1, ivec2(0), last);
    return vec4(texelFetch(s, ivec2(a.x, b.y), 0).r, texelFetch(s, b, 0).r,
                texelFetch(s, ivec2(b.x, a.y), 0).r, texelFetch(s, a, 0).r);
}
