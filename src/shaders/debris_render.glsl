#version 410 core
// Debris composite, drawn into the host's framebuffer: the effect picture with the 96
// pieces over or behind it. Each piece is shaped by the material, lit by a key light and
// by the picture around it, blurred along its motion, scaled by its depth, and fades
// into a soft blob at the end of its life; near the floor it casts a soft shadow, and
// emissive pieces add glow. The result is premultiplied, colour never above alpha.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D fxTex;     // the effect picture (premultiplied)
uniform sampler2D atlasTex;  // one tile per piece
uniform sampler2D s0Tex;     // pos.xy, vel.xy
uniform sampler2D s1Tex;     // life, grav, ang, spin
uniform sampler2D s2Tex;     // size, sd, spawned, lifeS
uniform sampler2D s3Tex;     // z, vz, tilt, tspd
uniform usampler2D reachTex; // the pieces that can touch each tile (debris_reach)
uniform vec2 outSize;        // this viewport, pixels
uniform float tileSize;      // the reach tiles' side, pixels
uniform float lastDt;
uniform float aspect;
uniform float ptime;
uniform float mLife, mStretch, mExpand, mTwinkle, mAdditive, mQuant, mFlutA, mFlutW;
// Each material's shape is its own program variant (FX_DEBRIS_SHAPE), so a pixel pays
// only for the shape it draws.
#ifdef FX_DEBRIS_SHAPE
const int mShape = FX_DEBRIS_SHAPE;
#else
uniform int mShape;
#endif

const float DCAM = 2.0;                          // camera distance, frame heights
const vec3 Lk = vec3(-0.4472, 0.6202, 0.6202);   // key light, as given (not renormalised)
const vec2 kTiles = vec2(12.0, 8.0);
const float kFloorY = 0.03;

float h21(float x, float y) {
    vec2 q = fract(vec2(x, y) * vec2(123.34, 456.21));
    q += dot(q, q + 45.32);
    return fract(q.x * q.y);
}

vec3 unpm(vec4 c, vec3 d) { return c.a > 0.001 ? c.rgb / c.a : d; }

float satan(float y, float x) { return abs(x) + abs(y) < 1e-20 ? 0.0 : atan(y, x); }

float highlight(vec3 n, float power) { return pow(max(reflect(-Lk, n).z, 0.0), power); }

vec4 overOf(vec4 top, vec4 below) { return top + below * (1.0 - top.a); }

vec4 glowOf(vec3 glow) { return vec4(glow, clamp(max(glow.r, max(glow.g, glow.b)), 0.0, 1.0)); }

void main() {
    vec4 f = texture(fxTex, uv);
    vec2 P = vec2(uv.x * aspect, uv.y);
    vec2 C = vec2(aspect * 0.5, 0.5);
    vec4 front = vec4(0.0), back = vec4(0.0);
    vec3 glowF = vec3(0.0), glowB = vec3(0.0);
    float floorShadow = 0.0;
    bool shiny = mShape == 1 || mShape == 8;

    // The picture alone (FX_DEBRIS_PICTURE_ONLY) is what this draws where no piece reaches:
    // the composite draws it over the whole viewport, then the pieces only over the tiles
    // that some piece reaches.
#ifndef FX_DEBRIS_PICTURE_ONLY
    // Only the pieces that can touch this pixel's tile, in index order (every piece in the
    // reference build that checks the tiles).
#ifdef FX_DEBRIS_EVERY_PIECE
    uvec4 reach = uvec4(0xffffffffu, 0xffffffffu, 0xffffffffu, 0u);
#else
    ivec2 reachTile = min(ivec2(floor(floor(uv * outSize) / tileSize)), textureSize(reachTex, 0) - 1);
    uvec4 reach = texelFetch(reachTex, reachTile, 0);
#endif
    // A software renderer runs every branch and at least one pass of every loop for a pixel
    // block, whether or not a lane takes it, and tests a loop's end only after its body: so
    // one loop over all three words, tested at the end, costs as many passes as the tile
    // has pieces, instead of that many plus one for each word.
    uvec3 left = reach.xyz;
    if (any(notEqual(left, uvec3(0u)))) {
        // Light bounced onto a piece from the picture around this pixel, and from the floor
        // below it: the same for every piece here, so read once.
        vec4 envS = texture(fxTex, uv + vec2(0.05 / aspect, 0.0)) + texture(fxTex, uv - vec2(0.05 / aspect, 0.0)) +
                    texture(fxTex, uv + vec2(0.0, 0.05)) + texture(fxTex, uv - vec2(0.0, 0.05));
        vec3 env = unpm(envS / 4.0, vec3(0.0)) * min(envS.a / 4.0 + 0.15, 1.0);
        vec3 floorPicture = unpm(texture(fxTex, vec2(uv.x, 0.04)), env);

        do {
            // The lowest piece left, taken out of the words.
            int word = left.x != 0u ? 0 : (left.y != 0u ? 1 : 2);
            uint pieces = word == 0 ? left.x : (word == 1 ? left.y : left.z);
            int index = 32 * word + findLSB(pieces);
            pieces &= pieces - 1u;
            left = word == 0 ? uvec3(pieces, left.yz) : (word == 1 ? uvec3(left.x, pieces, left.z) : uvec3(left.xy, pieces));
            ivec2 texel = ivec2(index, 0);
            float i = float(index);
            vec4 s0 = texelFetch(s0Tex, texel, 0);
            vec4 s2 = texelFetch(s2Tex, texel, 0);
            vec4 s3 = texelFetch(s3Tex, texel, 0);
            vec2 pos = s0.xy, vel = s0.zw;
            float size = s2.x, ph = s2.y, z = s3.x;

            // Perspective from the depth, and the reach of the piece on screen.
            float persp = DCAM / max(DCAM + z, 0.35);
            vec2 cp = C + (vec2(pos.x * aspect, pos.y) - C) * persp;
            vec2 vP = vec2(vel.x * aspect, vel.y) * persp;
            float spd = length(vP);
            float sz0 = size * persp;
            float ext = sz0 * (1.0 + 8.0 * mStretch * spd) * (1.0 + mExpand) * 1.7 + 0.2 * mFlutA +
                        1.5 * spd * lastDt;
            vec2 dp0 = P - cp;

            // Soft contact shadow on the floor, near the bottom of the frame only.
            bool nearFloor = pos.y - kFloorY < 0.2 && uv.y < 0.08;
            bool inReach = dot(dp0, dp0) <= ext * ext;
            if (!nearFloor && !inReach) continue;
            vec4 s1 = texelFetch(s1Tex, texel, 0);
            float life = s1.x;
            if (nearFloor && life >= 0.001) {
                vec2 sp = vec2(P.x - cp.x, (P.y - kFloorY) * 5.0);
                floorShadow = max(floorShadow, exp(-dot(sp, sp) / max(2.0 * sz0 * sz0, 0.000001)) *
                                                   exp(-12.0 * max(pos.y - kFloorY, 0.0)) * 0.5);
            }
            if (!inReach || life <= 0.0) continue;

            float age = (1.0 - life) * mLife;
            float endB = 1.0 - smoothstep(0.0, 0.5, life);
            float sz = sz0 * (1.0 + mExpand * (1.0 - life)) * (1.0 + 0.35 * endB);

            // Flutter, one frame of motion blur, and the grid snap of the pixel look.
            vec2 dp = dp0 - vec2(mFlutA / max(mFlutW, 0.001) * sin(mFlutW * age + ph), 0.0) * persp;
            float blurLen = spd * lastDt * 0.5 / max(sz, 0.0001);
            if (spd > 0.0001 && mShape != 3 && mShape != 6) {
                vec2 e = vP / spd;
                dp -= e * dot(dp, e) * (1.0 - 1.0 / (1.0 + blurLen));
            }
            if (mQuant > 0.5) {
                float q = max(sz, 0.004);
                dp = P - (floor(cp / q) + 0.5) * q;
            }

            // Orientation: in-plane angle and tilt out of the picture plane.
            float ang = s1.z + (mFlutW > 0.0 ? 0.7 * sin(mFlutW * age + 1.3 * ph) : 0.0);
            float tilt = s3.z + (mFlutW > 0.0 ? 0.9 * sin(0.7 * mFlutW * age + ph) : 0.0);
            float ct = cos(tilt);
            float fore = max(abs(ct), mShape == 2 ? 0.38 : 0.2);
            float ca = cos(ang), sa = sin(ang);
            vec2 l = vec2(ca * dp.x + sa * dp.y, -sa * dp.x + ca * dp.y) / sz;
            vec2 lf = vec2(l.x / fore, l.y);
            vec3 n = normalize(vec3(ca * sin(tilt), sa * sin(tilt), ct));
            float dif = abs(dot(n, Lk));
            float backside = ct < 0.0 ? 0.62 : 1.0;

            vec2 tile = vec2(mod(i, 12.0), floor(i / 12.0));
            vec4 tileColour = texture(atlasTex, (tile + 0.5) / kTiles);
            vec2 tuv = clamp(lf / 2.0 + 0.5, 0.02, 0.98);
            float r = length(lf);
            float m = 0.0;
            vec4 c = vec4(0.0);
            float emissive = 0.0;
            float thick = 0.0;
            bool lit = true;

            if (mShape == 0) {
                // Irregular chip.
                float th = satan(lf.y, lf.x);
                float rr = 0.72 + 0.14 * sin(3.0 * th + ph) + 0.08 * sin(5.0 * th + 1.7 * ph);
                m = 1.0 - smoothstep(rr - 0.06, rr, r);
                thick = 0.35 * smoothstep(rr - 0.12 - 0.25 * (1.0 - fore), rr - 0.04, r);
                c = texture(atlasTex, (tile + tuv) / kTiles);
            } else if (mShape == 1) {
                // Polygon of 3, 4 or 5 sides; the cut edge catches light.
                float nn = 3.0 + floor(3.0 * fract(0.37 * ph));
                float th = satan(lf.y, lf.x) + ph;
                float rp = cos(3.14159 / nn) / cos(mod(th, 6.28318 / nn) - 3.14159 / nn);
                m = 1.0 - smoothstep(0.82 * rp - 0.03, 0.82 * rp, r);
                thick = smoothstep(0.82 * rp - 0.1 - 0.35 * (1.0 - fore), 0.82 * rp - 0.02, r);
                c = texture(atlasTex, (tile + tuv) / kTiles);
                c.rgb += 0.3 * thick * c.a;
            } else if (mShape == 2) {
                // Leaf with a midrib.
                float w = 0.42 * pow(max(1.0 - lf.y * lf.y, 0.0), 0.7);
                m = (1.0 - smoothstep(w - 0.05, w, abs(lf.x))) * (abs(lf.y) <= 1.0 ? 1.0 : 0.0);
                thick = 0.25 * smoothstep(w - 0.1, w - 0.02, abs(lf.x));
                c = texture(atlasTex, (tile + tuv) / kTiles);
                c.rgb *= 0.85 + 0.3 * smoothstep(-0.4, 0.4, lf.x);
                c.rgb += vec3(0.12, 0.14, 0.05) * exp(-90.0 * lf.x * lf.x) * c.a;
            } else if (mShape == 3) {
                // Lit drop stretched along travel: clear body, bright rim reflecting the room.
                vec2 e = spd > 0.0001 ? vP / spd : vec2(0.0, -1.0);
                vec2 q = vec2(dot(dp, e), e.x * dp.y - e.y * dp.x) / sz;
                q.x /= 1.0 + 8.0 * mStretch * spd + blurLen;
                m = 1.0 - smoothstep(0.85, 1.0, length(q));
                vec3 body = unpm(tileColour, vec3(0.6));
                vec3 nd = vec3(0.9 * q, sqrt(max(1.0 - 0.81 * dot(q, q), 0.0)));
                float fr = pow(1.0 - nd.z, 3.0);
                vec3 col = mix(1.05 * body + 0.08, env + 0.6 * body + 0.25, fr);
                col += 1.6 * highlight(nd, 50.0);
                c = vec4(col, 0.85 + 0.15 * fr);
                n = nd;
                dif = 1.0;
                backside = 1.0;
                lit = false;
            } else if (mShape == 4) {
                // Small cloud of three soft lobes rolling round each other.
                float rot = age * (0.6 + 0.4 * fract(ph));
                vec2 o1 = 0.45 * vec2(cos(ph + rot), sin(ph + rot));
                vec2 o2 = 0.4 * vec2(cos(1.7 * ph - rot), sin(1.7 * ph - rot));
                m = 0.32 * (exp(-2.2 * dot(l, l)) + 0.7 * exp(-3.0 * dot(l - o1, l - o1)) +
                            0.6 * exp(-3.5 * dot(l - o2, l - o2)));
                vec2 cloudUv = (tile + clamp(0.15 * l + 0.5, 0.02, 0.98)) / kTiles;
                c = vec4(unpm(texture(atlasTex, cloudUv), vec3(0.5)), 1.0);
                emissive = mAdditive;
            } else if (mShape == 5) {
                // Twinkling star-shaped point light.
                float tw = 0.55 + 0.45 * sin(ptime * (14.0 + 10.0 * fract(ph)) + 5.0 * ph);
                m = (exp(-14.0 * dot(l, l)) +
                     0.5 * (exp(-22.0 * abs(l.x)) * exp(-1.5 * l.y * l.y) +
                            exp(-22.0 * abs(l.y)) * exp(-1.5 * l.x * l.x))) *
                    mix(1.0, tw, mTwinkle);
                c = vec4(1.6 * mix(unpm(tileColour, vec3(1.0)), vec3(1.0), 0.35), 1.0);
                emissive = 1.0;
            } else if (mShape == 6) {
                // Streak along travel, head forward, cooling from white to orange to red.
                vec2 e = spd > 0.0001 ? vP / spd : vec2(0.0, 1.0);
                vec2 q = vec2(dot(dp, e), e.x * dp.y - e.y * dp.x) / sz;
                float len = 1.0 + 14.0 * mStretch * spd + blurLen;
                float along = clamp(q.x / len, -1.0, 0.3);
                m = exp(-6.0 * q.y * q.y) * smoothstep(-1.0, -0.2, along) * (1.0 - smoothstep(0.0, 0.3, q.x / len));
                m *= mix(1.0, 0.7 + 0.3 * sin(30.0 * ptime + 7.0 * ph), mTwinkle);
                float cool = smoothstep(0.0, 1.0, age / max(mLife, 0.001));
                vec3 hot = 1.8 * mix(unpm(tileColour, vec3(1.0, 0.7, 0.3)), vec3(1.0, 0.95, 0.8), 0.4);
                c = vec4(mix(hot, vec3(1.0, 0.35, 0.08), 0.6 * cool), 1.0);
                emissive = 1.0;
            } else if (mShape == 7) {
                // Round grain.
                m = 1.0 - smoothstep(0.7, 1.0, length(l));
                c = vec4(unpm(tileColour, vec3(0.7)) * (0.8 + 0.4 * h21(i, 3.0)), 1.0);
            } else {
                // Flickering square pixel block.
                if (h21(i, floor(15.0 * ptime)) < 0.18) continue;
                vec2 lq = dp / sz;
                float edge = max(abs(lq.x), abs(lq.y));
                m = edge <= 0.7 ? 1.0 : 0.0;
                thick = edge >= 0.55 ? 0.4 : 0.0;
                c = texture(atlasTex, (tile + clamp(lq / 2.0 + 0.5, 0.02, 0.98)) / kTiles);
            }

            // Key light, bounce from the picture and the floor, shade of the side face.
            if (lit && emissive < 0.5) {
                vec3 alb = unpm(c, vec3(0.5));
                vec3 floorBounce = floorPicture * 0.25 * exp(-10.0 * max(pos.y - kFloorY, 0.0));
                vec3 col = alb * (0.34 + 0.8 * dif) * backside + 0.45 * env * alb + floorBounce * alb;
                col = mix(col, 0.55 * col, thick);
                if (shiny) col += 0.8 * highlight(n, 40.0);
                c = vec4(min(col, 1.0) * c.a, c.a);
            }
            c.rgb *= 0.72 + 0.56 * fract(3.17 * ph);

            if (mShape == 4) m /= (1.0 + mExpand * (1.0 - life)) * (1.0 + mExpand * (1.0 - life));
            if (mShape == 5) m += 0.18 / (1.0 + 10.0 * dot(l, l));

            // End of life: melt into a soft blob, then gone.
            float blob = 0.85 * exp(-1.6 * dot(lf, lf));
            m = mix(m, min(m, blob) + 0.35 * blob, endB) * (1.0 - 0.85 * endB);

            // Far pieces are hazier and dimmer.
            m *= 1.0 - 0.35 * clamp(0.35 * abs(z), 0.0, 0.6);
            if (z > 0.0) c.rgb *= 1.0 - clamp(0.18 * z, 0.0, 0.45);

            m *= smoothstep(0.0, 0.3, life) / (1.0 + 0.3 * blurLen);
            if (m <= 0.001) continue;

            bool inFront = z < -0.05;
            if (emissive > 0.0) {
                if (inFront)
                    glowF += c.rgb * m * emissive;
                else
                    glowB += c.rgb * m * emissive;
                c *= 1.0 - emissive;
            }
            c *= m;
            if (inFront)
                front = overOf(c, front);
            else
                back = overOf(c, back);
        } while (any(notEqual(left, uvec3(0u))));
    }
#endif

    // Behind the picture: pieces, their glow and the floor shadow; in front: the rest.
    vec4 behind = overOf(back, glowOf(glowB));
    behind = overOf(behind, vec4(0.0, 0.0, 0.0, floorShadow));
    vec4 res = overOf(f, behind);
    vec4 infront = overOf(front, glowOf(glowF));
    vec4 o = overOf(infront, res);
    o.a = clamp(o.a, 0.0, 1.0);
    fragColor = vec4(clamp(o.rgb, 0.0, o.a), o.a);
}
