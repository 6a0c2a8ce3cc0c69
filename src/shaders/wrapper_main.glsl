
// The main program's entry point: the effect's own main runs as fxMainZod, between the
// framework steps the define block switches on.
void main() {
    vec2 uv0 = i_uv / maxUV;
    fxUV = i_uv;
    fxUV0 = i_uv;  // undisplaced, for screen-fixed overlays

#if FX_GENERIC_INERTIA
    // Ride the body's spring: displace the effect by the low-passed displacement.
    if (Inertia > 0.0) {
        vec2 Dm;
        if (fxInertiaPre > 0.5) {
            Dm = texture(inertiaField, clamp(uv0, 0.0, 1.0)).rg;
        } else {
            // Nine golden-angle taps, the centre weighted twice, round on screen.
            Dm = vec2(0.0);
            for (int k = 0; k <= 8; ++k) {
                float a = 2.39996 * float(k);
                float r = k == 0 ? 0.0 : 0.04 * sqrt(float(k) / 8.0);
                vec2 o = vec2(cos(a) * r * resolution.y / resolution.x, sin(a) * r);
                Dm += inertiaD(uv0 + o) * (k == 0 ? 2.0 : 1.0);
            }
            Dm /= 10.0;
        }
        float dl = length(Dm);
        if (dl > 0.02) Dm *= 0.02 / dl;
        Dm *= smoothstep(0.0015, 0.005, dl);  // no jitter at rest
        fxUV = i_uv - Dm * Inertia * maxUV;
    }
#endif

    fxMainZod();

#if FX_MAKE_3D
    if (Studio_3D > 0.001)
        fragColor = make3DPM(fragColor, uv0, 0.9 * Studio_3D, 0.6 * Studio_3D, 0.7 * Studio_3D);
#endif

#if FX_MOTION_REVEAL
    // Where nothing moves, the source picture shows through by the amount "Motion".
    if (Motion_Mode > 0.5 && Motion > 0.001) {
        float mv = smoothstep(0.02, 0.5, texture(revealField, i_uv).r);
        fragColor = mix(srcPM(uv0), fragColor, mix(1.0, mv, Motion));
    }
#endif

#if FX_BRAND
    fragColor = brandScreen(fragColor, uv0);
#endif
}
