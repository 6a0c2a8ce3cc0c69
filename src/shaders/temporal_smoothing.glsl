#version 410 core
// Mask-field stabilisation: per channel, moves the smoothed field towards this frame's
// field by at least amin, and at once where the change is large.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D curTex;   // this frame's blurred mask field
uniform sampler2D prevTex;  // the previous smoothed field
uniform float amin;
uniform float warm;         // 0 while the history is not trusted yet

void main() {
    vec4 c = texture(curTex, uv);
    vec4 p = texture(prevTex, uv);
    vec4 k = clamp(amin + smoothstep(0.06, 0.35, abs(c - p)), 0.0, 1.0);
    fragColor = warm > 0.5 ? mix(p, c, k) : c;
}
