// The largest point a GL context draws, and whether the scatter pass's records fit in it.
#pragma once

namespace fx {

// The top of GL_POINT_SIZE_RANGE in the current context, lowered to FX_POINT_SIZE_LIMIT
// when that is set to a positive number (to try the squares where points are large).
float queryPointSizeLimit();

// The limit from the driver's value and the FX_POINT_SIZE_LIMIT text (null when unset);
// text that is not a positive number is ignored.
float pointSizeLimitFor(float driverLimit, const char* cap);

// Whether records up to `marginPixels` in radius need squares: their largest point, twice
// the radius and a pixel, is above the limit.
bool scatterNeedsQuads(float pointSizeLimit, int marginPixels);

}  // namespace fx
