// ==== VovAV common ====
// Shared by every composed effect program: the framework's per-frame fields and
// memories, and the helpers effect code calls. Reads resolution, time, inputTexture,
// fragColor and the parameter uniforms Scope, Mask_Source, Luma_Key and Inertia, all
// declared in front of it. Every sampling helper clamps its point to the 0..1 square.

uniform vec2 maxUV;           // picture size / input texture size
uniform sampler2D maskField;  // r mask, g small blur, b large blur, a luma x alpha
uniform vec2 fieldTexel;      // one field texel in uv
uniform float beatClock;      // host bars elapsed

uniform sampler2D motionField;  // r motion history, g raw motion, b luma
vec4 motionAt(vec2 p) { return texture(motionField, clamp(p, 0.0, 1.0)); }

uniform sampler2D physField;  // rg body velocity (uv/s), ba spring displacement (uv)
vec2 bodyVel(vec2 p) { return texture(physField, clamp(p, 0.0, 1.0)).rg; }
vec2 inertiaD(vec2 p) { return texture(physField, clamp(p, 0.0, 1.0)).ba; }

uniform sampler2D stateTex;  // the effect's memory from the previous frame
uniform vec2 stateTexel;
uniform float stateDt;
uniform int stateIter;
uniform sampler2D echoTex0;  // past input frames, newest first
uniform sampler2D echoTex1;
uniform sampler2D echoTex2;
uniform sampler2D echoTex3;
uniform vec4 echoAge;
uniform int echoCount;
uniform sampler2D preTex;  // the effect's pre-pass result
uniform vec2 preTexel;
uniform sampler2D scatterTex;  // the scatter pass's records drawn over transparent, premultiplied
uniform float scatterOn;       // 1 when the scatter pass drew this frame
uniform float fxScatterMargin; // pixels around the picture in scatterTex

vec4 echoAt(int i, vec2 p) {
    vec2 q = clamp(p, 0.0, 1.0);
    if (i == 0) return texture(echoTex0, q);
    if (i == 1) return texture(echoTex1, q);
    if (i == 2) return texture(echoTex2, q);
    return texture(echoTex3, q);
}

// The texel under p, unfiltered, for per-cell records.
vec4 fxCellFetch(sampler2D tex, vec2 p) {
    ivec2 size = textureSize(tex, 0);
    return texelFetch(tex, clamp(ivec2(p * vec2(size)), ivec2(0), size - 1), 0);
}

vec4 stateAt(vec2 p) { return texture(stateTex, clamp(p, 0.0, 1.0)); }
vec4 stateCell(vec2 p) { return fxCellFetch(stateTex, p); }
vec4 preAt(vec2 p) { return texture(preTex, clamp(p, 0.0, 1.0)); }
vec4 preCell(vec2 p) { return fxCellFetch(preTex, p); }
// The scatter picture's pixel under p. The main pass reads it through a nearest-texel
// sampler, so the read at the pixel's centre is its texel, unfiltered.
vec4 scatterAt(vec2 p) {
    ivec2 size = textureSize(scatterTex, 0);
    int margin = int(fxScatterMargin);
    ivec2 picture = max(size - 2 * margin, ivec2(1));
    ivec2 pixel = clamp(ivec2(clamp(p, 0.0, 1.0) * vec2(picture)), ivec2(0), picture - 1) + margin;
    return texture(scatterTex, (vec2(pixel) + 0.5) / vec2(size)) * scatterOn;
}

#define PI 3.14159265359
#define TAU 6.28318530718

// P-space: (uv.x * ASPECT(), uv.y), isotropic, one picture height high.
float ASPECT() { return resolution.x / max(resolution.y, 1.0); }
float PX() { return 1.0 / max(resolution.y, 1.0); }
vec2 toP(vec2 uv) { return vec2(uv.x * ASPECT(), uv.y); }
vec2 toUV(vec2 P) { return vec2(P.x / ASPECT(), P.y); }
mat2 rot2(float a) { return mat2(cos(a), sin(a), -sin(a), cos(a)); }  // counter-clockwise

// Sine-free hashes; effects use them as reproducible seeds, so the constants are fixed.
float hash11(float p) {
    p = fract(p * 0.1031);
    p *= p + 33.33;
    p *= p + p;
    return fract(p);
}
float hash21(vec2 p) {
    vec3 p3 = fract(p.xyx * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
vec2 hash22(vec2 p) {
    vec3 p3 = fract(p.xyx * vec3(0.1031, 0.1030, 0.0973));
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.xx + p3.yz) * p3.zy);
}
vec3 hash32(vec2 p) {
    vec3 p3 = fract(p.xyx * vec3(0.1031, 0.1030, 0.0973));
    p3 += dot(p3, p3.yxz + 33.33);
    return fract((p3.xxy + p3.yzz) * p3.zyx);
}

// Value noise, 0..1.
float vnoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash21(i);
    float b = hash21(i + vec2(1.0, 0.0));
    float c = hash21(i + vec2(0.0, 1.0));
    float d = hash21(i + vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

// 3D simplex noise, about -1..1.
vec3 _m289(vec3 x) { return x - floor(x * (1.0 / 289.0)) * 289.0; }
vec4 _m289(vec4 x) { return x - floor(x * (1.0 / 289.0)) * 289.0; }
vec4 _perm(vec4 x) { return _m289((x * 34.0 + 1.0) * x); }
vec4 _tis(vec4 r) { return 1.79284291400159 - 0.85373472095314 * r; }

float snoise(vec3 v) {
    const vec2 C = vec2(1.0 / 6.0, 1.0 / 3.0);
    const vec4 D = vec4(0.0, 0.5, 1.0, 2.0);

    vec3 i = floor(v + dot(v, C.yyy));
    vec3 x0 = v - i + dot(i, C.xxx);

    vec3 g = step(x0.yzx, x0.xyz);
    vec3 l = 1.0 - g;
    vec3 i1 = min(g, l.zxy);
    vec3 i2 = max(g, l.zxy);
    vec3 x1 = x0 - i1 + C.xxx;
    vec3 x2 = x0 - i2 + C.yyy;
    vec3 x3 = x0 - D.yyy;

    i = _m289(i);
    vec4 p = _perm(_perm(_perm(i.z + vec4(0.0, i1.z, i2.z, 1.0)) + i.y + vec4(0.0, i1.y, i2.y, 1.0)) + i.x +
                   vec4(0.0, i1.x, i2.x, 1.0));

    float n_ = 0.142857142857;
    vec3 ns = n_ * D.wyz - D.xzx;
    vec4 j = p - 49.0 * floor(p * ns.z * ns.z);
    vec4 x_ = floor(j * ns.z);
    vec4 y_ = floor(j - 7.0 * x_);
    vec4 x = x_ * ns.x + ns.yyyy;
    vec4 y = y_ * ns.x + ns.yyyy;
    vec4 h = 1.0 - abs(x) - abs(y);

    vec4 b0 = vec4(x.xy, y.xy);
    vec4 b1 = vec4(x.zw, y.zw);
    vec4 s0 = floor(b0) * 2.0 + 1.0;
    vec4 s1 = floor(b1) * 2.0 + 1.0;
    vec4 sh = -step(h, vec4(0.0));
    vec4 a0 = b0.xzyw + s0.xzyw * sh.xxyy;
    vec4 a1 = b1.xzyw + s1.xzyw * sh.zzww;

    vec3 p0 = vec3(a0.xy, h.x);
    vec3 p1 = vec3(a0.zw, h.y);
    vec3 p2 = vec3(a1.xy, h.z);
    vec3 p3 = vec3(a1.zw, h.w);
    vec4 norm = _tis(vec4(dot(p0, p0), dot(p1, p1), dot(p2, p2), dot(p3, p3)));
    p0 *= norm.x;
    p1 *= norm.y;
    p2 *= norm.z;
    p3 *= norm.w;

    vec4 m = max(0.6 - vec4(dot(x0, x0), dot(x1, x1), dot(x2, x2), dot(x3, x3)), 0.0);
    m = m * m;
    return 42.0 * dot(m * m, vec4(dot(p0, x0), dot(p1, x1), dot(p2, x2), dot(p3, x3)));
}

// Fractal sums: fbm2 spans 0..1, fbm3 is centred on 0.5.
float fbm2(vec2 p) {
    float s = 0.0;
    float a = 0.5;
    for (int k = 0; k < 5; ++k) {
        s += a * vnoise(p);
        p = rot2(0.5) * p * 2.03 + 11.7;
        a *= 0.5;
    }
    return s / 0.96875;
}
float fbm3(vec3 p) {
    float s = 0.0;
    float a = 0.5;
    for (int k = 0; k < 4; ++k) {
        s += a * snoise(p);
        p = p * 2.02 + vec3(5.1, 1.7, 9.3);
        a *= 0.5;
    }
    return 0.5 + 0.5 * s / 0.9375;
}

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

// The input, premultiplied. The point stays within the picture's outermost texel centres,
// so filtering never reaches the texture beyond the picture when the host pads it.
vec4 srcPM(vec2 p) {
    vec2 inset = 0.5 / vec2(textureSize(inputTexture, 0));
    return texture(inputTexture, clamp(clamp(p, 0.0, 1.0) * maxUV, inset, max(maxUV - inset, inset)));
}

// The input in straight colour; black where it is transparent.
vec3 srcRGB(vec2 p) {
    vec4 c = srcPM(p);
    return c.a > 1e-4 ? c.rgb / c.a : vec3(0.0);
}

// The person mask at full resolution, following "Scope", "Mask_Source" and "Luma_Key"
// as the mask field does, without blur.
float maskAt(vec2 p) {
    if (Scope < 0.5) return 1.0;
    vec4 c = srcPM(p);
    int m = int(Mask_Source + 0.5);
    if (m == 1) {
        vec3 s = c.a > 1e-4 ? c.rgb / c.a : vec3(0.0);
        return smoothstep(Luma_Key - 0.04, Luma_Key + 0.04, luma(s)) * step(1e-4, c.a);
    }
    if (m == 2) return 1.0;
    return c.a;
}

vec4 field(vec2 p) { return texture(maskField, clamp(p, 0.0, 1.0)); }
