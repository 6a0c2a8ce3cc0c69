
// Embers drawn where they are: the vertex stage of the scatter pass. Each vertex is the
// ember of one emitter cell, a point as wide as its disc; an empty, faded or off-picture
// ember goes outside the clip volume. Its colour and age fades are the same over the whole
// disc, so they are worked out here, once per ember rather than once per pixel.
flat out vec4 emberColour;  // (REDR colour, 1) x the age fades
flat out vec3 emberDisc;    // centre in P-space, radius

void main() {
    int layer = fxScatterTileIndex / EMBER_GENERATIONS;
    int gi = fxScatterTileIndex - EMBER_GENERATIONS * layer;
    EmberLayer k = emberLayer(layer);
#if FX_SCATTER_COMPUTED
    // Beyond the table: the pre-pass's work for this cell, here.
    vec2 cid = vec2(fxScatterCell()) + emitOrigin(gi, k.cs, k.life, k.vs, k.g);
    vec4 e = emitUnused(cid, gi, k.cs, k.life, k.vs, k.g)
                 ? NO_EMBER
                 : emitCell(cid, gi, k.cs, k.life, k.vs, k.g, k.jit, k.dens, k.coff, k.gateM, k.seed);
#else
    vec4 e = fxScatterRecord();
#endif
    float a = emitGen(gi, k.life).y / k.life;
    float r = k.rad * (1.0 - 0.45 * a) * (0.6 + 0.8 * e.z);
    // Fading in over the first 4 % of its life and out over the last 45 %.
    float fades = (1.0 - smoothstep(0.55, 1.0, a)) * smoothstep(0.0, 0.04, a);
    emberColour = vec4(REDR_at(1.0 - 0.8 * a + (e.z - 0.5) * 0.2), 1.0) * fades;  // hot when young
    emberDisc = vec3(e.xy, r);

    vec2 extent = vec2(ASPECT(), 1.0);
    bool onPicture = all(greaterThan(e.xy + r, vec2(0.0))) && all(lessThan(e.xy - r, extent));
    gl_Position = e.z >= 0.0 && fades > 0.0 && r > 0.0 && onPicture ? fxScatterClip(e.xy) : FX_SCATTER_CULLED;
    gl_PointSize = 2.0 * r * max(resolution.y, 1.0) + 1.0;  // a pixel to spare for rounding
}
