#version 410 core
// Which pieces can touch the pixels of each square tile of the debris composite, so that
// the composite visits only those: one bit per piece (piece i is bit i mod 32 of component
// i / 32), set when the tile comes within the piece's reach, or, in the bottom of the
// frame, within the part of its floor shadow that can show (above 1/16384). The reach and
// the shadow are those the composite computes, and a tile is widened by two pixels, so no
// piece that changes a pixel is left out. Within the reach, the tile must also come within
// the disc outside which the piece's shape leaves its coverage at or below the composite's
// cut (0.001, where it draws nothing), when the shape has such a disc.
out uvec4 reach;

uniform sampler2D s0Tex;  // pos.xy, vel.xy
uniform sampler2D s1Tex;  // life, grav, ang, spin
uniform sampler2D s2Tex;  // size, sd, spawned, lifeS
uniform sampler2D s3Tex;  // z, vz, tilt, tspd
uniform float lastDt;
uniform float aspect;
uniform float mStretch, mExpand, mFlutA, mFlutW, mQuant, mTwinkle;
uniform int mShape;
uniform vec2 outSize;     // the composite's viewport, pixels
uniform float tileSize;   // pixels

const float DCAM = 2.0;
const float kFloorY = 0.03;
const float kShadowCut = 1.0 / 16384.0;
const float kCut = 0.0009;  // the composite's coverage cut, 0.001, with room for rounding

// Where a term a exp(-c (r - o)^2) of the coverage, r >= o, is at most t.
float tailRadius(float a, float c, float o, float t) { return a > t ? o + sqrt(log(a / t) / c) : 0.0; }

// The disc outside which the composite's coverage m of a live piece is at most kCut: its
// centre from the piece's centre cp, and its radius, in frame heights; a radius below zero
// when the shape has none (the light's halo falls off too slowly). The bounds follow the
// composite's coverage term by term: the shape's own, in l = (rotated dp) / sz, with
// |lf| >= |l|; the end-of-life blob, at most 0.35 endB blob; the factors that follow, at
// most their values here; the flutter, the motion blur (which shortens dp by at most
// 1 + blurLen) and the pixel grid (the snapped centre within 0.7072 q of cp) as margins.
vec3 coverageDisc(float life, float z, float sz, float spd, vec2 vP, float persp) {
    float endB = 1.0 - smoothstep(0.0, 0.5, life);
    float blurLen = spd * lastDt * 0.5 / max(sz, 0.0001);
    float far = 1.0 - 0.35 * clamp(0.35 * abs(z), 0.0, 0.6);
    float gain = (1.0 - 0.85 * endB) * far * smoothstep(0.0, 0.3, life) / (1.0 + 0.3 * blurLen);
    float blob = tailRadius(gain * 0.35 * 0.85 * endB, 1.6, 0.0, 0.5 * kCut);
    vec2 centre = vec2(0.0);
    float r;
    if (mShape == 0) {
        r = 0.95;  // the chip's edge, at most 0.94
    } else if (mShape == 1) {
        r = 0.83;  // the polygon's corners, 0.82
    } else if (mShape == 2) {
        r = 1.09;  // the leaf: |lf.x| < 0.42 and |lf.y| <= 1
    } else if (mShape == 3) {
        r = 1.001 * (1.0 + 8.0 * mStretch * spd + blurLen);  // the drop, stretched along travel
    } else if (mShape == 4) {
        // The cloud's three lobes (two off centre by 0.45 and 0.4), over the growth squared.
        float grow = 1.0 + mExpand * (1.0 - life);
        float a = gain * 0.32 / (grow * grow), t = kCut / 6.0;
        r = max(tailRadius(a, 2.2, 0.0, t), max(tailRadius(0.7 * a, 3.0, 0.4501, t), tailRadius(0.6 * a, 3.5, 0.4001, t)));
    } else if (mShape == 6) {
        // The streak: from len behind the head to 0.3 len ahead of it, its width a Gaussian.
        float len = 1.0 + 14.0 * mStretch * spd + blurLen;
        float across = tailRadius(gain * max(1.0, 1.0 - mTwinkle), 6.0, 0.0, 0.5 * kCut);
        vec2 e = spd > 0.0001 ? vP / spd : vec2(0.0, 1.0);
        if (blob > 0.0) {
            r = 1.001 * sqrt(len * len + across * across);
        } else {
            centre = -0.35 * len * sz * e;
            r = 1.001 * sqrt(0.4225 * len * len + across * across);
        }
    } else if (mShape == 7) {
        r = 1.01;  // the grain
    } else if (mShape == 8) {
        r = 1.0;  // the pixel block: max(|l.x|, |l.y|) <= 0.7
    } else {
        return vec3(0.0, 0.0, -1.0);
    }
    r = max(r, blob);
    bool unblurred = mQuant > 0.5 || mShape == 3 || mShape == 6;
    float margin = mQuant > 0.5 ? 0.7072 * max(sz, 0.004) : abs(mFlutA) / max(mFlutW, 0.001) * persp;
    return vec3(centre, r * (unblurred ? sz : sz * (1.0 + blurLen)) + margin);
}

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
        float life = texelFetch(s1Tex, texel, 0).x;
        if (life <= 0.0) continue;  // dead: neither drawn nor shadowing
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
        float sz = sz0 * (1.0 + mExpand * (1.0 - life)) * (1.0 + 0.35 * (1.0 - smoothstep(0.0, 0.5, life)));
        if (touches && sz > 0.000001) {
            vec3 disc = coverageDisc(life, z, sz, spd, vP, persp);
            vec2 dc = max(max(pMin - (cp + disc.xy), cp + disc.xy - pMax), 0.0);
            touches = disc.z < 0.0 || dot(dc, dc) <= disc.z * disc.z;
        }
        if (!touches && floorRows && pos.y - kFloorY < 0.2) {
            float strength = exp(-12.0 * max(pos.y - kFloorY, 0.0)) * 0.5;
            touches = strength > kShadowCut &&
                      d.x * d.x + shadowDy * shadowDy <= 2.0 * max(sz0 * sz0, 0.0000005) * log(strength / kShadowCut);
        }
        if (touches) bits[index / 32] |= 1u << uint(index % 32);
    }
#ifdef FX_DEBRIS_EVERY_PIECE
    bits = uvec4(0xffffffffu, 0xffffffffu, 0xffffffffu, 0u);  // the reference build: every tile drawn
#endif
    reach = bits;
}
