
// Embers drawn where they are: the fragment stage of the scatter pass, a soft-rimmed
// disc, premultiplied; blending lays it over the embers drawn before it.
flat in vec4 emberColour;
flat in vec3 emberDisc;
uniform float fxScatterMargin;  // pixels around the picture in the target

void main() {
    vec2 P = (gl_FragCoord.xy - fxScatterMargin) / max(resolution.y, 1.0);
    float r = emberDisc.z;
    fragColor = emberColour * (1.0 - smoothstep(0.35 * r, r, length(P - emberDisc.xy)));
}
