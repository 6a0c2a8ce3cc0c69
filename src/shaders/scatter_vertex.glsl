
// The scatter pass's vertex stage: instance i of a draw is cell (i mod columns, i div
// columns) after the draw's first cell, in cells of its table tile; each instance is a
// triangle strip of four corners.
uniform int fxScatterTileIndex;  // the table tile the draw reads
uniform ivec2 fxScatterTile;     // its lower-left texel in preTex
uniform ivec2 fxScatterFirst;    // the draw's first cell, counted from the tile's corner
uniform int fxScatterColumns;

ivec2 fxScatterCell() {
    return fxScatterFirst + ivec2(gl_InstanceID % fxScatterColumns, gl_InstanceID / fxScatterColumns);
}
// The record of this instance's cell in the pre-pass table (cells inside the tile only).
vec4 fxScatterRecord() { return texelFetch(preTex, fxScatterTile + fxScatterCell(), 0); }
// This vertex's corner of the instance's square: (-1, -1), (1, -1), (-1, 1), (1, 1).
vec2 fxScatterCorner() { return vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0; }
// Where a culled instance goes: outside the clip volume.
const vec4 FX_SCATTER_CULLED = vec4(2.0, 2.0, 2.0, 1.0);
