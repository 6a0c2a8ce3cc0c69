
// The scatter pass's vertex stage: record i of a draw is one point, the record of cell
// (i mod columns, i div columns) after the draw's first cell, in cells of its table tile.
uniform int fxScatterTileIndex;  // the table tile the draw reads
uniform ivec2 fxScatterTile;     // its lower-left texel in preTex
uniform ivec2 fxScatterFirst;    // the draw's first cell, counted from the tile's corner
uniform int fxScatterColumns;

// Drawn as points, one vertex per record; drawn as squares, six (two triangles).
#if FX_SCATTER_QUADS
int fxScatterRecordIndex() { return gl_VertexID / 6; }
#else
int fxScatterRecordIndex() { return gl_VertexID; }
#endif
ivec2 fxScatterCell() {
    int i = fxScatterRecordIndex();
    return fxScatterFirst + ivec2(i % fxScatterColumns, i / fxScatterColumns);
}
// The record of this vertex's cell in the pre-pass table (cells inside the tile only).
vec4 fxScatterRecord() { return texelFetch(preTex, fxScatterTile + fxScatterCell(), 0); }
// The clip position of P-space point P in the scatter target, which holds the picture
// with a margin all round: a point whose centre lies just off the picture still draws.
vec4 fxScatterClip(vec2 P) {
    vec2 pixel = P * max(resolution.y, 1.0) + fxScatterMargin;
    return vec4(pixel / (resolution + 2.0 * fxScatterMargin) * 2.0 - 1.0, 0.0, 1.0);
}
// Where a culled point goes: outside the clip volume.
const vec4 FX_SCATTER_CULLED = vec4(2.0, 2.0, 2.0, 1.0);
