#version 410 core
// Pass-through vertex stage of the framework's own passes: uv runs 0..1 over the target.
layout(location = 0) in vec4 vPosition;
layout(location = 1) in vec2 vUV;
out vec2 uv;
void main() {
    gl_Position = vPosition;
    uv = vUV;
}
