// ==== VYRN helpers ====
// Shared by the VYRN effects; each body carries its own copy.

// Declares uv, P, tx, s4, a (alpha), s (straight colour) and L (its luma) of this pixel.
#define SETUP vec2 uv = i_uv / maxUV; vec2 P = toP(uv); vec2 tx = 1.0 / resolution; vec4 s4 = srcPM(uv); float a = s4.a; vec3 s = s4.a > 1e-4 ? s4.rgb / s4.a : vec3(0.0); float L = luma(s);

vec3 S(vec2 p) { return srcRGB(p); }
float LU(vec2 p) { return luma(srcRGB(p)); }
float tick(float r) { return floor(time * r); }
float grain(float amt) { return (hash21(gl_FragCoord.xy + fract(time * 13.7) * 97.0) - 0.5) * amt; }

vec3 rgb2hsv(vec3 c) {
    const vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float d = q.x - min(q.w, q.y);
    return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + 1e-10)), d / (q.x + 1e-10), q.x);
}
vec3 hsv2rgb(vec3 c) {
    vec3 p = abs(fract(c.x + vec3(0.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
    return c.z * mix(vec3(1.0), clamp(p - 1.0, 0.0, 1.0), c.y);
}
vec3 hueRGB(float h, float sat) { return hsv2rgb(vec3(fract(h), sat, 1.0)); }
float contrastF(float v, float c) { return clamp((v - 0.5) * (1.0 + 2.0 * c) + 0.5, 0.0, 1.0); }

// Sobel gradient length of the luma, taps r pixels apart.
float edgeMag(vec2 uv, float r) {
    vec2 d = r / resolution;
    float tl = LU(uv + vec2(-d.x, d.y)), tc = LU(uv + vec2(0.0, d.y)), tr = LU(uv + d);
    float ml = LU(uv - vec2(d.x, 0.0)), mr = LU(uv + vec2(d.x, 0.0));
    float bl = LU(uv - d), bc = LU(uv - vec2(0.0, d.y)), br = LU(uv + vec2(d.x, -d.y));
    float gx = (tr + 2.0 * mr + br) - (tl + 2.0 * ml + bl);
    float gy = (tl + 2.0 * tc + tr) - (bl + 2.0 * bc + br);
    return length(vec2(gx, gy));
}

// Round blur of radius r pixels: the centre and two rings of eight taps.
vec3 blurR(vec2 uv, float r) {
    vec3 acc = S(uv) * 2.0;
    for (int i = 0; i < 8; ++i) {
        float an = float(i) * 0.785398 + 0.39;
        vec2 d = vec2(cos(an), sin(an)) / resolution;
        acc += S(uv + d * r) + S(uv + d * r / 2.0) * 1.5;
    }
    return acc / 22.0;
}

// Cellular noise: distances to the nearest and second-nearest feature point.
vec2 vor(vec2 q) {
    vec2 cell = floor(q);
    vec2 dd = vec2(9.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            vec2 id = cell + vec2(x, y);
            float d = length(q - (id + hash22(id)));
            if (d < dd.x) dd = vec2(d, dd.x);
            else if (d < dd.y) dd.y = d;
        }
    return dd;
}

// The effect colour over the input: "Volume_3D" shading, then "Mix" with the input.
vec4 finish(vec3 col, float alpha, vec2 uv) {
    vec4 o = srcPM(uv);
    vec3 orig = o.a > 1e-4 ? o.rgb / o.a : vec3(0.0);
    vec3 c = mix(orig, clamp(vol3D(clamp(col, 0.0, 1.0), uv, Volume_3D), 0.0, 1.0), Mix);
    float aa = mix(o.a, clamp(alpha, 0.0, 1.0), Mix);
    return safePM(vec4(c * aa, aa));
}
// ==== end VYRN helpers ====

// Red palette, deep dark red to light orange.
const vec3 REDR[16] = vec3[16](
    vec3(0.148, 0.009, 0.022), vec3(0.160, 0.012, 0.022), vec3(0.179, 0.017, 0.020), vec3(0.208, 0.023, 0.027),
    vec3(0.240, 0.035, 0.033), vec3(0.293, 0.047, 0.037), vec3(0.359, 0.066, 0.049), vec3(0.446, 0.084, 0.066),
    vec3(0.545, 0.101, 0.082), vec3(0.660, 0.105, 0.081), vec3(0.770, 0.099, 0.073), vec3(0.858, 0.090, 0.058),
    vec3(0.897, 0.093, 0.059), vec3(0.871, 0.135, 0.102), vec3(0.839, 0.239, 0.144), vec3(0.802, 0.493, 0.318));

vec3 REDR_at(float x) {
    float xs = clamp(x, 0.0, 1.0) * 15.0;
    int i = int(min(floor(xs), 14.0));
    return mix(REDR[i], REDR[i + 1], xs - float(i));
}

// ---- Embers. Each layer runs three staggered generations; a generation's emitter grid
// drifts with its embers, and every cell holds at most one ember, derived afresh each
// frame from the time, its hashes and the current fields. The pre-pass stores one
// ember record (x, y: position in P-space; z, w: hashes; z < 0: none) per cell in a
// table of EMBER_GENERATIONS x 2 tiles of EMBER_TILE_WIDTH x EMBER_TILE_HEIGHT cells
// (3 x 2 tiles of 640 x 192): layer 0 below, layer 1 above, generations 0, 1, 2 from left
// to right. The EMBER_ numbers come from the effect's C++ as defines. The scatter pass
// then draws every record where it lies (ember_scatter_vertex.glsl), and the main pass
// lays the result over the dimmed input.

const ivec2 EMBER_TILE = ivec2(EMBER_TILE_WIDTH, EMBER_TILE_HEIGHT);
const vec4 NO_EMBER = vec4(0.0, 0.0, -1.0, 0.0);

// The constants of one layer (D = "Drift", L = "Life").
struct EmberLayer {
    float cs;     // cell size, P units
    float life;   // seconds
    vec2 vs;      // start velocity
    vec2 g;       // acceleration
    float jit;    // jitter
    float rad;    // base radius
    float dens;   // share of cells that may emit
    vec2 coff;    // centre offset
    float gateM;  // motion gate
    float seed;
};

EmberLayer emberLayer(int layer) {
    float px = PX();
    if (layer == 0)
        return EmberLayer(EMBER_CELL_SIZE_0, Life, vec2(-0.03, 0.05) * 2.0 * Drift, vec2(0.0, 0.015), 0.18 * Drift,
                          Size * px, 0.85 * Density, vec2(0.0), 0.15, 5.0);
    return EmberLayer(EMBER_CELL_SIZE_1, 1.3 * Life, vec2(0.04, 0.03) * 2.0 * Drift, vec2(0.0, 0.01), 0.25 * Drift,
                      1.4 * Size * px, 0.6 * Density, vec2(0.0), 0.15, 9.0);
}

// Generation gi: (gen, age), gen counting up every life seconds, age in [0, life).
vec2 emitGen(int gi, float life) {
    float tt = time + float(gi) / float(EMBER_GENERATIONS) * life;
    float gen = floor(tt / life);
    return vec2(gen, tt - gen * life);
}

// How far a generation's grid has drifted at this age.
vec2 emitOff(float age, vec2 vs, vec2 g) { return vs * age + 0.5 * g * age * age; }

// The first cell of a generation's table window: two cells below and left of the cell
// that lies at the P-space origin.
vec2 emitOrigin(int gi, float cs, float life, vec2 vs, vec2 g) {
    vec2 off = emitOff(emitGen(gi, life).y, vs, g);
    return floor(-off / cs) - 2.0;
}

// True when no pixel of the picture can reach cell cid.
bool emitUnused(vec2 cid, int gi, float cs, float life, vec2 vs, vec2 g) {
    float age = emitGen(gi, life).y;
    vec2 q = cid * cs + vs * age + 0.5 * g * age * age;
    return q.x < -3.0 * cs || q.y < -3.0 * cs || q.x > ASPECT() + 3.0 * cs || q.y > 1.0 + 3.0 * cs;
}

// The ember of one cell, born inside the mask where the picture moves (or, with
// "Body_Emit", on the still body) and pushed along by the body's velocity.
vec4 emitCell(vec2 cid, int gi, float cs, float life, vec2 vs, vec2 g, float jit, float dens, vec2 coff,
              float gateM, float seed) {
    vec2 genAge = emitGen(gi, life);
    float gen = genAge.x;
    float age = genAge.y;
    vec2 off = emitOff(age, vs, g);

    vec3 h = hash32(cid + gen * 17.13 + float(gi) * 3.7 + seed);
    // The hash comes in coarse steps and is exactly 0 for some cells: ">=" keeps
    // "Density" 0 free of embers.
    if (h.z >= dens) return NO_EMBER;

    vec2 org = (cid + 0.2 + 0.6 * h.xy) * cs;  // away from the cell border
    vec2 ou = toUV(org + coff);
    if (maskAt(ou) < 0.5) return NO_EMBER;
    float still = h.y <= 0.5 ? 1.0 : 0.0;
    if (max(motionAt(ou).r, Body_Emit * still) < gateM) return NO_EMBER;

    vec2 jv = (hash22(cid * 1.7 + gen + seed) - 0.5) * jit;
    vec2 fling = bodyVelP(ou) * 2.0 * Inertia * 0.3 * (1.0 - exp(-age / 0.3));
    return vec4(org + off + jv * age + fling, h.x, h.y);
}

// Pre-pass: the ember of the table texel under uv.
vec4 fxPre(vec2 uv) {
    ivec2 xy = ivec2(floor(uv * vec2(EMBER_TILE * ivec2(EMBER_GENERATIONS, 2))));
    ivec2 tile = xy / EMBER_TILE;
    int t = tile.y * EMBER_GENERATIONS + tile.x;
    int layer = t / EMBER_GENERATIONS;
    int gi = t - EMBER_GENERATIONS * layer;
    if (layer != 0 && layer != 1) return NO_EMBER;
    EmberLayer k = emberLayer(layer);
    vec2 cid = vec2(xy % EMBER_TILE) + emitOrigin(gi, k.cs, k.life, k.vs, k.g);
    if (emitUnused(cid, gi, k.cs, k.life, k.vs, k.g)) return NO_EMBER;
    return emitCell(cid, gi, k.cs, k.life, k.vs, k.g, k.jit, k.dens, k.coff, k.gateM, k.seed);
}

void main() {
    SETUP
    vec4 res = outPM(s * Keep, a * Keep);  // the dimmed input
    // Both ember layers, drawn where they are by the scatter pass: the large ones over
    // the small ones, each later ember over the earlier ones.
    res = over(scatterAt(uv), res);
    res.rgb += REDR_at(0.8) * luma(res.rgb) * Glow * 0.4;  // red glow with brightness
    fragColor = finish(res.a > 1e-4 ? res.rgb / res.a : vec3(0.0), res.a, uv);
}
