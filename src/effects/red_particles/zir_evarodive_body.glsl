void main() {
    fragColor = texture(inputTexture, i_uv);
}
