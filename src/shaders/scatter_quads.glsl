
// Records drawn as squares of two triangles, where the driver's largest point is smaller
// than the largest record: the effect's vertex stage ran as fxScatterPoint and set its
// point; the six vertices of the record cover the square that point would cover, in the
// same order, so the blended picture is the same.
#undef main
const vec2 FX_SCATTER_CORNERS[6] = vec2[6](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, -1.0),
                                           vec2(1.0, 1.0), vec2(-1.0, 1.0));
void main() {
    fxScatterPoint();
    // Half the point's side in clip units (two per target width); a culled point stays
    // beyond the far plane.
    vec2 halfSide = gl_PointSize / (resolution + 2.0 * fxScatterMargin) * gl_Position.w;
    gl_Position.xy += FX_SCATTER_CORNERS[gl_VertexID % 6] * halfSide;
}
