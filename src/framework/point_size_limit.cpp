/*
 * Takes the driver's point-size ceiling, lets an environment text lower it but never raise it, and
 * tests it against a record's diameter.
 */
#include "framework/point_size_limit.h"

#include "ffgl/gl.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace fx {

float pointSizeLimitFor(float driverLimit, const char* cap) {
    if (!cap) return driverLimit;
    char* end = nullptr;
    const float value = std::strtof(cap, &end);
    // Text with anything after the number, such as "64px", is refused whole.
    if (end == cap || *end != '\0' || !std::isfinite(value) || value <= 0.0f) return driverLimit;
    return std::min(driverLimit, value);
}

float queryPointSizeLimit() {
    GLfloat range[2] = {1.0f, 1.0f};
    glGetFloatv(GL_POINT_SIZE_RANGE, range);
    std::string cap;
    const bool capped = platform::environment("FX_POINT_SIZE_LIMIT", &cap);
    return pointSizeLimitFor(range[1], capped ? cap.c_str() : nullptr);
}

bool scatterNeedsQuads(float pointSizeLimit, int marginPixels) {
    // A margin of 32 needs 65 pixels: a limit of 64 gives squares, 65 points.
    return pointSizeLimit < 2.0f * static_cast<float>(marginPixels) + 1.0f;
}

}  // namespace fx
