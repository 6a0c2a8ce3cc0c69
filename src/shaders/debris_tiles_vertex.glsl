#version 410 core
// The debris composite's pieces, drawn tile by tile: six vertices (two triangles) over the
// pixels of each reach tile, in the viewport's clip space, and a tile that no piece reaches
// folded to a point outside it, so the per-pixel work runs only where some piece may draw.
// uv runs 0..1 over the viewport, as the full-screen pass gives it.
out vec2 uv;

uniform usampler2D reachTex;  // the pieces that can touch each tile (debris_reach)
uniform vec2 outSize;         // this viewport, pixels
uniform float tileSize;       // the reach tiles' side, pixels

const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 1.0),
                                 vec2(0.0, 1.0));

void main() {
    int columns = textureSize(reachTex, 0).x;
    int tile = gl_VertexID / 6;
    ivec2 cell = ivec2(tile % columns, tile / columns);
    uvec4 reach = texelFetch(reachTex, cell, 0);
    vec2 pixel = min((vec2(cell) + kCorners[gl_VertexID % 6]) * tileSize, outSize);
    uv = pixel / outSize;
    gl_Position = any(notEqual(reach.xyz, uvec3(0u))) ? vec4(uv * 2.0 - 1.0, 0.0, 1.0) : vec4(2.0, 2.0, 2.0, 1.0);
}
