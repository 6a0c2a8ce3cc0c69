#version 410 core
// Debris simulation: one fragment per piece on a 96 x 1 target. Every stage computes the
// same update from the same current state and writes one quarter of the result:
// stage 0 (pos, vel), 1 (life, grav, ang, spin), 2 (size, sd, spawned, lifeS),
// 3 (z, vz, tilt, tspd). A live piece flies with exact linear drag, bounces off the body,
// the floor and the side walls, and ages; a dead one may respawn at an outline spot
// where the body moves and the effect picture is opaque.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D fxTex;      // the effect picture
uniform sampler2D s0Tex;      // pos.xy, vel.xy
uniform sampler2D s1Tex;      // life, grav, ang, spin
uniform sampler2D s2Tex;      // size, sd, spawned, lifeS
uniform sampler2D s3Tex;      // z, vz, tilt, tspd
uniform sampler2D physTex;    // body velocity (rg, uv per second)
uniform sampler2D fieldTex;   // mask field: r mask, g small blur, b wide blur
uniform sampler2D motionTex;  // motion field (r history), or the mask field without motion
uniform float useMotion;
uniform float dt;
uniform float amount;
uniform float inertia;
uniform float seed;
uniform float stage;
uniform float aspect;

uniform float mG, mTau, mInherit, mPop, mSpin, mLife, mSizeMin, mSizeMax, mSpawn, mDrip, mTurb, mSizeBy;
uniform float mRest, mFric, mCollide, mFloor;

float h21(float x, float y) {
    vec2 q = fract(vec2(x, y) * vec2(123.34, 456.21));
    q += dot(q, q + 45.32);
    return fract(q.x * q.y);
}

// Difference of the wide-blurred mask across p, 0.004 either side (points into the body).
vec2 maskGradient(vec2 p) {
    return vec2(texture(fieldTex, p + vec2(0.004, 0.0)).b - texture(fieldTex, p - vec2(0.004, 0.0)).b,
                texture(fieldTex, p + vec2(0.0, 0.004)).b - texture(fieldTex, p - vec2(0.0, 0.004)).b);
}

void main() {
    int index = int(gl_FragCoord.x);
    float i = float(index);
    vec4 s0 = texelFetch(s0Tex, ivec2(index, 0), 0);
    vec4 s1 = texelFetch(s1Tex, ivec2(index, 0), 0);
    vec4 s2 = texelFetch(s2Tex, ivec2(index, 0), 0);
    vec4 s3 = texelFetch(s3Tex, ivec2(index, 0), 0);
    vec2 pos = s0.xy, vel = s0.zw;
    float life = s1.x, grav = s1.y, ang = s1.z, spin = s1.w;
    float size = s2.x, sd = s2.y, lifeS = s2.w;
    float z = s3.x, vz = s3.y, tilt = s3.z, tspd = s3.w;
    float spawned = 0.0;
    float lifeSpan = lifeS > 0.1 ? lifeS : 1.0;
    vec2 toAspect = vec2(aspect, 1.0);

    if (life > 0.0) {
        // Flight: the exact solution of linear drag toward the terminal velocity.
        float sizeMid = (mSizeMin + mSizeMax) * 0.5;
        float tau = mTau * clamp(size / max(sizeMid, 0.0001), 0.35, 2.8);
        float k = exp(-dt / tau);
        vec2 g = vec2(0.0, -grav * tau);
        vec2 v0 = vel;
        vel = g + (v0 - g) * k;
        vel += (vec2(h21(i, seed), h21(seed, i + 5.0)) - 0.5) * mTurb * vec2(1.0 / aspect, 1.0) * sqrt(dt) * 4.0;
        pos += g * dt + (v0 - g) * tau * (1.0 - k);

        float age = (1.0 - life) * mLife;

        // The body: bounce off its surface (moving with it) and get pushed out.
        if (mCollide > 0.0 && age > 0.08 && abs(z) < 0.28) {
            vec4 F = texture(fieldTex, pos);
            if (F.r > 0.5) {
                vec2 grad = maskGradient(pos);
                grad.x /= aspect;
                if (length(grad) > 0.000001) {
                    vec2 n = -normalize(grad);
                    vec2 vP = vel * toAspect;
                    vec2 b = texture(physTex, pos).rg * 1.6 * toAspect;
                    vec2 r = vP - b;
                    float vn = dot(r, n);
                    if (vn < 0.0) {
                        vec2 t = r - vn * n;
                        float rest = mRest * mCollide;
                        float fr = mFric * mCollide;
                        r = -rest * vn * n + t * (1.0 - fr);
                        spin += (t.x * n.y - t.y * n.x) * 40.0 * fr;
                        tspd += abs(vn) * 6.0 * fr;
                        vP = b + r;
                        vel = vec2(vP.x / aspect, vP.y);
                    }
                    float pen = max((F.g - 0.5) * 0.03, 0.0) + 0.004;
                    pos += vec2(n.x / aspect, n.y) * pen * mCollide;
                }
            }
        }

        // The floor: bounce, settle, slide and lie down flat.
        if (mFloor > 0.5 && mCollide > 0.0 && grav > 0.05) {
            float fy = 0.03 + size * 0.5;
            if (pos.y < fy) {
                pos.y = fy;
                if (vel.y < 0.0) {
                    vel.y = -vel.y * mRest;
                    if (vel.y < 0.06) vel.y = 0.0;
                    vel.x *= 1.0 - 0.7 * mFric;
                    spin *= 0.4;
                    tspd *= 0.3;
                }
                vel.x *= exp(-6.0 * dt * mFric);
                tilt = mix(tilt, floor(tilt / 3.14159 + 0.5) * 3.14159, 0.25);
            }
        }

        // The side walls.
        if (mCollide > 0.0) {
            if (pos.x < 0.0 && vel.x < 0.0) {
                pos.x = 0.0;
                vel.x = -vel.x * mRest;
            }
            if (pos.x > 1.0 && vel.x > 0.0) {
                pos.x = 1.0;
                vel.x = -vel.x * mRest;
            }
        }

        // Depth and rotation.
        vz *= k;
        z = clamp(z + vz * dt, -1.1, 3.0);
        ang += spin * dt;
        spin *= exp(-dt / 1.5);
        tilt += tspd * dt;
        tspd *= exp(-dt / 2.0);

        life -= dt / (mLife * lifeSpan);
        if (pos.x < -0.2 || pos.x > 1.2 || pos.y < -0.2 || pos.y > 1.35) life = 0.0;
    } else if (h21(i, seed) < min(amount * 0.6 * mSpawn, 0.95)) {
        // Respawn: the first of 24 candidate spots that passes.
        for (int kc = 0; kc < 24; ++kc) {
            float kf = float(kc);
            vec2 c = vec2(h21(1.37 * i + kf, 1.1 * seed), h21(2.11 * kf + i, 1.7 * seed + 3.0));
            vec2 bv = texture(physTex, c).rg * 1.6;
            float spd = length(bv * toAspect);
            float w = texture(fieldTex, c).b;
            if (1.0 - 2.0 * abs(w - 0.5) < 0.35) continue;                      // not at the outline
            if (useMotion > 0.5 && texture(motionTex, c).r < 0.3) continue;    // not moving
            if (texture(fxTex, c).a < 0.6) continue;                            // nothing to break off
            vec2 grad = maskGradient(c);
            vec2 nout = length(grad) > 0.00001 ? -normalize(grad) : vec2(0.0);
            bool drip = mDrip > 0.0 && nout.y < -0.55 && spd < 0.15;
            if (spd < 0.15 && !drip) continue;
            if (drip && h21(i + 3.0, 2.3 * seed) > 0.25) continue;

            vec4 h = vec4(h21(i, seed + 7.0), h21(i + 9.0, seed), h21(seed, 3.0 * i), h21(0.7 * seed, i + 11.0));
            float strong = smoothstep(0.15, 1.2, spd);
            pos = c;
            z = 0.0;
            life = 1.0;
            ang = 0.0;
            tilt = 0.0;
            vec2 carried = bv * mInherit * inertia;
            if (drip) {
                vel = vec2(0.0, -0.05);
                vz = 0.0;
            } else {
                vel = carried + nout * mPop * (0.6 + 0.8 * h.z) * (0.5 + strong) * vec2(1.0 / aspect, 1.0) * inertia +
                      (h.xy - 0.5) * vec2(0.14 / aspect, 0.14) * (0.5 + strong);
                vz = (h.w - 0.5) * 2.0 * (1.8 * mPop + 0.15) * (0.4 + strong) * inertia;
            }
            grav = (mG >= 0.0 && mG < 0.5) ? 0.02 + 0.12 * h.x : mG * (0.8 + 0.4 * h.x);
            spin = (h.y - 0.5) * 2.0 * mSpin * (0.5 + strong);
            tspd = (h.z - 0.5) * 2.0 * (1.2 * mSpin + 0.4) * (0.4 + strong);

            float sMid = (mSizeMin + mSizeMax) * 0.5;
            float target = mSizeBy >= 0.0 ? mSizeMax : mSizeMin;
            size = mix(sMid, target, strong * abs(mSizeBy)) * (0.65 + 0.7 * h.z);
            size *= exp((h.w - 0.5) * 1.9);
            size = clamp(size, 0.4 * mSizeMin, 2.0 * mSizeMax);

            // Light pieces are flung harder, heavy ones lag.
            float mass = clamp(size / max(sMid, 0.0001), 0.4, 2.5);
            if (!drip) vel = (vel - carried) / sqrt(mass) + carried * (0.7 + 0.6 * fract(5.3 * h.y));

            lifeS = 0.6 + 0.8 * fract(7.31 * h.x + h.w);
            sd = 97.0 * h.x;
            spawned = 1.0;
            break;
        }
    }

    if (stage < 0.5)
        fragColor = vec4(pos, vel);
    else if (stage < 1.5)
        fragColor = vec4(max(life, 0.0), grav, ang, spin);
    else if (stage < 2.5)
        fragColor = vec4(size, sd, spawned, lifeS);
    else
        fragColor = vec4(z, vz, tilt, tspd);
}
