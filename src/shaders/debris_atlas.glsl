#version 410 core
// Debris atlas: 12 x 8 tiles of 32 x 32 texels, one per piece (rows from the bottom).
// A piece spawned this frame gets a square snapshot of the effect picture around its
// spawn position, its radius out from the centre; every other tile is copied forward.
in vec2 uv;
out vec4 fragColor;

uniform sampler2D fxTex;      // the effect picture
uniform sampler2D prevAtlas;  // the atlas of the previous frame
uniform sampler2D s0Tex;      // this frame's pos.xy, vel.xy
uniform sampler2D s2Tex;      // this frame's size, sd, spawned, lifeS
uniform float aspect;

const vec2 kTiles = vec2(12.0, 8.0);

void main() {
    vec2 tile = floor(uv * kTiles);
    ivec2 piece = ivec2(int(12.0 * tile.y + tile.x), 0);
    vec4 s2 = texelFetch(s2Tex, piece, 0);
    if (s2.b < 0.5) {
        fragColor = texture(prevAtlas, uv);
        return;
    }
    vec2 loc = fract(uv * kTiles) * 2.0 - 1.0;
    vec2 c = texelFetch(s0Tex, piece, 0).rg;
    fragColor = texture(fxTex, c + loc * s2.r * vec2(1.0 / aspect, 1.0));
}
