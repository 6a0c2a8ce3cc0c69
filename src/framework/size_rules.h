// The size rules of the render targets: field grid, render scale, and the stab, echo,
// state and pre sizes. Pure functions of the viewport, the input and the configuration.
#pragma once

namespace fx {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size& other) const { return width == other.width && height == other.height; }
    bool operator!=(const Size& other) const { return !(*this == other); }
};

constexpr int kFieldWidth = 480;

// Rounds to nearest, halves away from zero, into int range; NaN gives 0.
int roundToInt(double value);
// Truncates toward zero into int range; NaN gives 0.
int truncToInt(double value);

// The tallest field grid, just that of a 9:16 viewport (853). The analysis costs in
// proportion to the grid, so a narrower viewport keeps this grid, with texels taller than
// wide, and costs it no more than about 3.2 times a 16:9 one.
constexpr int kMaxFieldHeight = 854;

// Field grid height for the host viewport the SDK recorded, at most kMaxFieldHeight.
int fieldHeightFor(int viewportWidth, int viewportHeight);

// The field slopes targets: the field grid and two texels more on each axis (a border of
// one texel all round; the blur pairs put both before the grid).
inline Size fieldSlopesSize(Size field) { return {field.width + 2, field.height + 2}; }

// Render scale for a "Render_Scale" option index (rounded value); a missing parameter or
// index 0 gives the automatic scale.
float renderScaleFor(bool hasRenderScale, float renderScaleValue, int viewportWidth, int viewportHeight);

// max(16, round(viewport x scale)) on each side.
Size scaledSizeFor(int viewportWidth, int viewportHeight, float scale);

// The stabilised input: the input's allocated size, capped at the scaled size when the
// render scale is below 0.999.
Size stabSizeFor(int hardwareWidth, int hardwareHeight, float scale, Size scaled);

// Echo frames and state targets: viewport x scale, trimmed to the pixels of 1920 x 1080.
Size budgetedSizeFor(int viewportWidth, int viewportHeight, float relativeScale);

struct PreSizeInputs {
    Size scaled;             // scaledWidth x scaledHeight
    int viewportHeight = 0;  // GL viewport height
    float renderScale = 1.0f;
    float preScale = 0.5f;
    double pixelBudget = 1036800.0;
    Size fixedTable;         // the effect's fixed table size, or 0 x 0
};

// The pre-pass target size.
Size preSizeFor(const PreSizeInputs& in);

}  // namespace fx
