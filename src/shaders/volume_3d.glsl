
// ---- Volume 3D: a light relief light for straight colour, with the mask field as a
// height field. A flat field leaves the colour as it was.

// The shared geometry of the 3D looks: the field at uv (F) and differences over two
// texels of the body height 0.65 b + 0.35 g (gB), of the luma inside the person (gL)
// and of the crisp mask (gM). The differences come from the field slopes pass, filtered
// as the field is.
uniform sampler2D fieldSlopes;      // xy gB, zw the luma's differences
uniform sampler2D fieldSlopesMask;  // xy gM
uniform vec4 fieldSlopesMap;        // field uv to slopes uv (their border): uv * xy + zw
void fxFieldSlopes(vec2 uv, out vec4 F, out vec2 gB, out vec2 gL, out vec2 gM) {
    vec2 p = clamp(uv, 0.0, 1.0) * fieldSlopesMap.xy + fieldSlopesMap.zw;
    F = field(uv);
    vec4 slopes = texture(fieldSlopes, p);
    gB = slopes.xy;
    gL = slopes.zw * step(0.2, F.r);
    gM = texture(fieldSlopesMask, p).xy;
}

#if defined(FX_VOLUME_3D) && FX_VOLUME_3D == 0
// Compiled out while the effect's amount is 0: the colour as it was.
vec3 vol3D(vec3 col, vec2 uv, float amt) { return col; }
#else
vec3 vol3D(vec3 col, vec2 uv, float amt) {
    if (amt <= 0.001) return col;
    vec4 F;
    vec2 gB, gL, gM;
    fxFieldSlopes(uv, F, gB, gL, gM);
    vec3 N = normalize(vec3(-(gB * 7.0 + gM * 1.2 + gL * 1.8), 1.0));

    vec3 Ld = normalize(vec3(-0.45, 0.55, 0.7));
    vec3 H = normalize(Ld + vec3(0.0, 0.0, 1.0));
    float flatD = 0.3 + Ld.z;     // diffuse of a flat surface
    float flatS = pow(H.z, 40.0);  // specular of a flat surface

    float dif = (0.3 + clamp(dot(N, Ld), 0.0, 1.0)) / flatD;
    float rim = pow(1.0 - clamp(N.z, 0.0, 1.0), 1.6);
    float spc = max(pow(clamp(dot(N, H), 0.0, 1.0), 40.0) - flatS, 0.0);
    float ao = mix(1.0, smoothstep(0.0, 0.6, F.b) * 0.45 + 0.55, step(0.02, 1.0 - F.b));

    vec3 lit = col * dif * ao + (col * 0.6 + 0.4) * rim * 0.7 + spc * 0.55;
    return mix(col, lit, amt * smoothstep(0.02, 0.25, F.r + 0.5 * F.g));  // fades out off the person
}
#endif

vec4 vol3DPM(vec4 pm, vec2 uv, float amt) {
    vec3 c = pm.a > 1e-4 ? pm.rgb / pm.a : vec3(0.0);
    return vec4(vol3D(c, uv, amt) * pm.a, pm.a);
}
