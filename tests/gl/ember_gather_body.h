// The embers as the main pass used to find them, kept to check the scatter pass against:
// every pixel looks up the 3 x 3 cells around its own in each generation of each layer
// and lays their embers over one another, generation, row and column in order. Appended
// to the effect body (whose own `main` is renamed first), it draws both layers over
// transparent.
#pragma once

namespace fxtest {

inline const char kEmberGatherBody[] = R"(
// The ember of a cell: from the pre-pass table inside its window, computed here outside.
vec4 emitAt(int layer, vec2 cid, int gi, float cs, float life, vec2 vs, vec2 g, float jit, float dens, vec2 coff,
            float gateM, float seed) {
    vec2 tc = cid - emitOrigin(gi, cs, life, vs, g);
    if (any(lessThan(tc, vec2(0.0))) || any(greaterThanEqual(tc, vec2(EMBER_TILE))))
        return emitCell(cid, gi, cs, life, vs, g, jit, dens, coff, gateM, seed);
    int t = layer * 3 + gi;
    ivec2 texel = ivec2(t % 3, t / 3) * EMBER_TILE + ivec2(tc);
    return texelFetch(preTex, texel, 0);
}

vec4 emitLayerP(vec2 P, int layer) {
    EmberLayer k = emberLayer(layer);
    vec4 acc = vec4(0.0);
    for (int gi = 0; gi < 3; ++gi) {
        float age = emitGen(gi, k.life).y;
        vec2 base = floor((P - emitOff(age, k.vs, k.g)) / k.cs);
        float a = age / k.life;
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox) {
                vec4 e = emitAt(layer, base + vec2(ox, oy), gi, k.cs, k.life, k.vs, k.g, k.jit, k.dens, k.coff,
                                k.gateM, k.seed);
                if (e.z < 0.0) continue;
                float r = k.rad * (1.0 - 0.45 * a) * (0.6 + 0.8 * e.z);
                float d = length(P - e.xy);
                float sp = (1.0 - smoothstep(0.35 * r, r, d)) * (1.0 - smoothstep(0.55, 1.0, a)) *
                           smoothstep(0.0, 0.04, a);
                if (sp <= 0.0) continue;
                vec3 c = REDR_at(1.0 - 0.8 * a + (e.z - 0.5) * 0.2);
                acc = over(vec4(c * sp, sp), acc);
            }
    }
    return acc;
}

void main() {
    vec2 P = toP(i_uv / maxUV);
    fragColor = over(emitLayerP(P, 1), emitLayerP(P, 0));
}
)";

}  // namespace fxtest
