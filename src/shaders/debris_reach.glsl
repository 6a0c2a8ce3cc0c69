#version 410 core
// Which pieces can touch the pixels of each square tile of the debris composite, so that
// the composite visits only those: one bit per piece (piece i is bit i mod 32 of component
// i / 32), set when the tile comes within the piece's reach, or, in the bottom of the
// frame, within the part of its floor shadow that can show (above 1/16384). The reach and
// the shadow are those the composite computes, and a tile is widened by two pixels, so no
// piece that changes a pixel is left out.
out uvec4 reach;

uniform sampler2D s0Tex;  // pos.xy, vel.xy
uniform sampler2D s1Tex;  // life, grav, ang, spin
uniform sampler2D s2Tex;  // size, sd, spawned, lifeS
uniform sampler2D s3Tex;  // z, vz, tilt, tspd
uniform float lastDt;
uniform float aspect;
uniform float mStretch, mExpand, mFlutA;
uniform vec2 outSize;     // the composite's viewport, pixels
uniform float tileSize;   // pixels

const float DCAM = 2.0;
const float kFloorY = 0.03;
const float kShadowCut = 1.0 / 16384.0;

void main() {
    // The tile's pixel centres in uv, widened by two pixels, and in aspect space.
    vec2 first = floor(gl_FragCoord.xy) * tileSize;
    vec2 last = min(first + tileSize - 1.0, outSize - 1.0);
    vec2 uvMin = (first - 1.5) / outSize, uvMax = (last + 2.5) / outSize;
    vec2 pMin = vec2(uvMin.x * aspect, uvMin.y), pMax = vec2(uvMax.x * aspect, uvMax.y);
    vec2 C = vec2(aspect * 0.5, 0.5);
    // The floor shadow's height term is the same for every piece: its smallest value here.
    float shadowDy = max(max(pMin.y - kFloorY, kFloorY - pMax.y), 0.0) * 5.0;
    bool floorRows = uvMin.y < 0.08;

    uvec4 bits = uvec4(0u);
    for (int index = 0; index < 96; ++index) {
        ivec2 texel = ivec2(index, 0);
        if (texelFetch(s1Tex, texel, 0).x <= 0.0) continue;  // dead: neither drawn nor shadowing
        vec4 s0 = texelFetch(s0Tex, texel, 0);
        float size = texelFetch(s2Tex, texel, 0).x, z = texelFetch(s3Tex, texel, 0).x;
        vec2 pos = s0.xy, vel = s0.zw;

        float persp = DCAM / max(DCAM + z, 0.35);
        vec2 cp = C + (vec2(pos.x * aspect, pos.y) - C) * persp;
        vec2 vP = vec2(vel.x * aspect, vel.y) * persp;
        float spd = length(vP);
        float sz0 = size * persp;
        float ext = sz0 * (1.0 + 8.0 * mStretch * spd) * (1.0 + mExpand) * 1.7 + 0.2 * mFlutA + 1.5 * spd * lastDt;

        vec2 d = max(max(pMin - cp, cp - pMax), 0.0);  // from the piece to the nearest point of the tile
        bool touches = dot(d, d) <= ext * ext;
        if (!touches && floorRows && pos.y - kFloorY < 0.2) {
            float strength = exp(-12.0 * max(pos.y - kFloorY, 0.0)) * 0.5;
            touches = strength > kShadowCut &&
                      d.x * d.x + shadowDy * shadowDy <= 2.0 * max(sz0 * sz0, 0.0000005) * log(strength / kShadowCut);
        }
        if (touches) bits[index / 32] |= 1u << uint(index % 32);
    }
    reach = bits;
}
