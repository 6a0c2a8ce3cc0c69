
// ---- Studio 3D: a full studio look on premultiplied output, with a glossy tube of the
// effect's own colour along the silhouette and a drop shadow.

// The large blur (b) of the mask field 1.5 texels either side of uv, as sums and
// differences of the two reads: x (sum, difference of after and before), then y. One
// filtered read of the field slopes pass's pairs per axis, where it took two of the field.
uniform sampler2D fieldBlurPairs;
vec4 fxBlurPairs(vec2 uv) {
    vec2 p = clamp(uv, 0.0, 1.0) * fieldSlopesMap.xy + fieldSlopesMap.zw;
    vec2 x = texture(fieldBlurPairs, p + vec2(-0.5, 1.0) * fieldSlopesMap.zw).rg;
    vec2 y = texture(fieldBlurPairs, p + vec2(1.0, -0.5) * fieldSlopesMap.zw).ba;
    return vec4(x, y);
}

// Premultiplied colour of a tube that follows the contour where the large blur of the
// mask equals 0.5 + 0.2 inset.
vec4 rimTube3(vec2 uv, float width, vec3 c0, vec3 c1, vec3 hi, float gloss, float inset, float lumpy) {
    if (width <= 0.001) return vec4(0.0);
    float hw = 0.05 + 0.14 * width;  // half width in b units
    float cb = 0.5 + 0.2 * inset;    // contour level

    vec2 pp = uv * vec2(resolution.x / resolution.y, 1.0);
    float nz = (fbm2(pp * 7.0 + vec2(0.0, time * 0.1)) - 0.5) * lumpy * 1.2;  // lumps drift upwards

    float w = 1.0 - abs(field(uv).b - cb) / hw + nz;
    if (w <= 0.0) return vec4(0.0);

    vec4 pairs = fxBlurPairs(uv);
    vec2 after = 0.5 * (pairs.xz + pairs.yw), before = 0.5 * (pairs.xz - pairs.yw);
    float wx = abs(after.x - cb) - abs(before.x - cb);
    float wy = abs(after.y - cb) - abs(before.y - cb);
    float prof = sqrt(clamp(w, 0.0, 1.0));
    vec3 N = normalize(vec3(vec2(wx, wy) / hw * 5.0 / max(prof, 0.2) + vec2(nz, nz) * 0.6, 1.0));

    vec3 Ld = normalize(vec3(-0.4, 0.6, 0.7));
    float df = max(dot(N, Ld), 0.0);
    float sp = pow(max(dot(reflect(-Ld, N), vec3(0.0, 0.0, 1.0)), 0.0), 20.0 + 60.0 * gloss);
    float fr = pow(1.0 - N.z, 2.0);

    vec3 col = mix(c0, c1, df) * (0.45 + 0.7 * df) + hi * sp * (0.4 + gloss) + c1 * fr * 0.35;
    float al = smoothstep(0.0, 0.15, w);
    return vec4(col * al, al);
}

// The effect's premultiplied output fx lit as a rounded object: relief, edge tube and
// shadow strengths. All three at 0 give fx back.
vec4 make3DPM(vec4 fx, vec2 uv, float relief, float edge, float shadow) {
    vec4 F;
    vec2 gB, gL, gM;
    fxFieldSlopes(uv, F, gB, gL, gM);
    vec3 N = normalize(vec3(-(gB * 7.5 + gL * 2.2) * relief, 1.0));

    vec3 c = fx.a > 1e-4 ? fx.rgb / fx.a : vec3(0.0);
    float cm = max(c.r, max(c.g, c.b));
    vec3 hueC = cm > 1e-3 ? c / cm : vec3(1.0);  // the effect's hue at full value

    // The warm key light swings against the body's motion, so reflections slide.
    vec2 bv = bodyVel(uv) * 1.6;
    const vec3 V = vec3(0.0, 0.0, 1.0);
    vec3 Lk = normalize(vec3(-0.45 - 0.5 * bv.x, 0.62 - 0.5 * bv.y, 0.62));
    vec3 Lr = normalize(vec3(0.75, 0.25, -0.35));
    vec3 Lf = normalize(vec3(0.5, -0.3, 0.8));

    float dk = max(dot(N, Lk), 0.0);
    float df = max(dot(N, Lf), 0.0);
    float wrapR = clamp((dot(N, Lr) + 0.55) / 1.55, 0.0, 1.0);
    float fres = pow(1.0 - max(N.z, 0.0), 2.5);
    vec3 Hk = normalize(Lk + V);
    float coat = pow(max(dot(N, Hk), 0.0), 110.0);
    float broad = pow(max(dot(N, Hk), 0.0), 14.0);
    float ao = mix(0.55, 1.0, smoothstep(0.45, 0.92, F.b));

    vec3 lit = c * (vec3(1.0, 0.96, 0.9) * dk + vec3(0.75, 0.85, 1.0) * df * 0.28 + 0.4) * ao +
               vec3(1.0, 0.97, 0.92) * (coat * 0.95 + broad * 0.18) +
               mix(vec3(0.65, 0.8, 1.0), hueC, 0.65) * fres * wrapR * 0.9;
    lit = 1.0 - exp(-lit * 1.7);                                          // filmic, never clips
    lit = mix(vec3(dot(lit, vec3(0.299, 0.587, 0.114))), lit, 1.18);  // 18 % away from grey
    vec4 r = vec4(mix(c, lit, clamp(relief * 1.1, 0.0, 1.0)) * fx.a, fx.a);

    // Edge tube of the effect's own material, tinted from just inside the outline.
    vec2 g = fxBlurPairs(uv).yw / (3.0 * fieldTexel);  // the slope fieldGrad(uv, 2) gives
    vec2 inw = length(g) > 1e-3 ? normalize(g) * 0.015 : vec2(0.0);
    vec4 s4 = srcPM(uv + inw);
    vec3 tint = fx.a > 0.25 ? c : (s4.a > 1e-3 ? s4.rgb / s4.a : vec3(0.6));
    vec4 rim = rimTube3(uv, edge, tint * 0.3, tint * 1.15 + 0.05, vec3(1.0), 0.9, 0.35, 0.55);
    vec4 res = over(rim, r);

    // Soft drop shadow and tight contact shadow, down and to the right, only where the
    // figure and tube leave room.
    float sh = smoothstep(0.05, 0.55, field(uv - vec2(0.02, -0.032)).b) * 0.55 +
               smoothstep(0.3, 0.6, field(uv - vec2(0.004, -0.006)).b) * 0.35;
    return over(res, vec4(0.0, 0.0, 0.0, clamp(sh * shadow, 0.0, 0.9) * (1.0 - res.a)));
}
