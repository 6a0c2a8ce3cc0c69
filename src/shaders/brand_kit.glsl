
// Lays a premultiplied overlay onto a straight colour with alpha, keeping soft edges
// right over transparent areas.
void hudOver(inout vec3 col, inout float alpha, vec4 hud) {
    float na = hud.a + alpha * (1.0 - hud.a);
    if (na > 1e-4) col = (hud.rgb + col * alpha * (1.0 - hud.a)) / na;
    alpha = na;
}

// ---- Brand kit: text lines from a coverage texture and a logo, in P-space. Effects
// with the brand flag set the uniforms; left at zero, text has no coverage and the logo
// is transparent. Inside a line q runs over 0..brandW(k) x 0..1 in line heights.
uniform sampler2D brandTex;  // one line per row band; r coverage
uniform vec4 brandRow[16];   // u extent, v top, v bottom, width in line heights
uniform int brandLines;
uniform sampler2D brandLogo;  // premultiplied, mipmapped, top row first
uniform vec4 brandLogoInfo;   // loaded, aspect, placement, opacity
uniform vec4 brandLogoPos;    // offset xy, size, source height in pixels

bool fxBrandLine(int k) { return k >= 0 && k < min(brandLines, 16); }

float brandW(int k) { return fxBrandLine(k) ? brandRow[k].w : 0.0; }

float brandInk(int k, vec2 q) {
    if (!fxBrandLine(k)) return 0.0;
    vec4 row = brandRow[k];
    if (q.y < 0.0 || q.y > 1.0 || q.x < 0.0 || q.x > row.w) return 0.0;
    vec2 t = vec2(q.x / max(row.w, 1e-4) * row.x, mix(row.z, row.y, q.y));
    return textureLod(brandTex, t, 0.0).r;  // explicit level: called inside branches
}

float brandText(int k, vec2 P, vec2 org, float h) { return brandInk(k, (P - org) / h); }
float brandL(int k, vec2 P, vec2 org, float h) { return brandText(k, P, org, h); }
float brandR(int k, vec2 P, vec2 org, float h) { return brandText(k, P, org - vec2(brandW(k) * h, 0.0), h); }
float brandC(int k, vec2 P, vec2 org, float h) { return brandText(k, P, org - vec2(brandW(k) * h * 0.5, 0.0), h); }

// Bold: strokes thickened sideways by b in 0..1.
float brandLB(int k, vec2 P, vec2 org, float h, float b) {
    if (b <= 0.0) return brandL(k, P, org, h);
    return max(brandL(k, P, org, h), brandL(k, P - vec2(b * 0.075 * h, 0.0), org, h));
}
float brandRB(int k, vec2 P, vec2 org, float h, float b) {
    if (b <= 0.0) return brandR(k, P, org, h);
    return max(brandR(k, P, org, h), brandR(k, P + vec2(b * 0.075 * h, 0.0), org, h));
}

int fxBrandPlacement() { return int(floor(brandLogoInfo.z + 0.5)); }
bool brandHasLogo() { return brandLogoInfo.x > 0.5; }
bool brandWithText() { return brandHasLogo() && fxBrandPlacement() == 1; }
float brandLogoAsp() { return max(brandLogoInfo.y, 0.05); }

// The logo at q in 0..1 inside its box (y up), premultiplied; the level is explicit
// because the logo is drawn inside per-pixel branches.
vec4 brandLogoPML(vec2 q, float lod) {
    if (!brandHasLogo() || any(lessThan(q, vec2(0.0))) || any(greaterThan(q, vec2(1.0)))) return vec4(0.0);
    return textureLod(brandLogo, vec2(q.x, 1.0 - q.y), lod) * brandLogoInfo.w;
}
float brandLogoLod(float h) {
    return max(0.0, log2(max(brandLogoPos.w, 1.0) / max(h * resolution.y, 1.0)));
}
vec4 brandLogoPM(vec2 q) { return brandLogoPML(q, 0.0); }
vec4 brandLogoAt(vec2 P, vec2 org, float h) {
    return brandLogoPML((P - org) / vec2(h * brandLogoAsp(), h), brandLogoLod(h));
}

// The width the logo takes before a text line of height h.
float brandLogoGap(float h) {
    return brandWithText() ? h * 1.25 * brandLogoPos.z * brandLogoAsp() + h * 0.35 : 0.0;
}
vec4 brandLogoBeside(vec2 P, vec2 textOrg, float h) {
    if (!brandWithText()) return vec4(0.0);
    float lh = h * 1.25 * brandLogoPos.z;
    vec2 corner = vec2(textOrg.x - brandLogoGap(h), textOrg.y + (h - lh) * 0.5) + brandLogoPos.xy * h * 3.0;
    return brandLogoAt(P, corner, lh);
}
vec4 brandLogoAfter(vec2 P, vec2 textOrg, float h, float textW) {
    float lh = h * 1.25 * brandLogoPos.z;
    vec2 corner = vec2(textOrg.x + textW + h * 0.35, textOrg.y + (h - lh) * 0.5) + brandLogoPos.xy * h * 3.0;
    return brandLogoAt(P, corner, lh);
}

// The screen-anchored logo over the finished premultiplied colour c.
vec4 brandScreen(vec4 c, vec2 uv) {
    int pl = fxBrandPlacement();
    if (!brandHasLogo() || pl < 2) return c;
    float A = ASPECT();
    float h = 0.16 * brandLogoPos.z;
    float w = h * brandLogoAsp();
    if (w > 0.92 * A) {
        h *= 0.92 * A / w;
        w = 0.92 * A;
    }
    const float m = 0.045;
    vec2 org = vec2((A - w) / 2.0, (1.0 - h) / 2.0);  // 6 and above: centred
    if (pl == 2) org = vec2(m, 1.0 - m - h);
    if (pl == 3) org = vec2(A - m - w, 1.0 - m - h);
    if (pl == 4) org = vec2(m, m);
    if (pl == 5) org = vec2(A - m - w, m);
    org += brandLogoPos.xy * vec2(A, 1.0);
    vec4 l = brandLogoAt(toP(uv), org, h);
    return l + c * (1.0 - l.a);
}
