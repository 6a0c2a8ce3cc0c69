/*
 * Turns viewport sizes and scales into whole-pixel target sizes by arithmetic alone, keeping no
 * state. Products are taken in double so large sizes do not overflow, and the clamping conversions
 * bring them back to int. Where a pixel budget applies, both sides are divided by the square root
 * of the excess, which nearly keeps the aspect ratio.
 */
#include "framework/size_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fx {
namespace {

constexpr double kAutoScalePixels = 3840.0 * 2160.0;
constexpr double kEchoStateBudget = 1920.0 * 1080.0;
constexpr double kIntLimit = static_cast<double>(std::numeric_limits<int>::max());

int clampToInt(double value) {
    // Converting NaN to int is undefined and the clamp would not stop it.
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, -kIntLimit, kIntLimit));
}

}  // namespace

int roundToInt(double value) { return clampToInt(std::round(value)); }

int truncToInt(double value) { return clampToInt(std::trunc(value)); }

int fieldHeightFor(int viewportWidth, int viewportHeight) {
    const double w = std::max(viewportWidth, 1);
    const double h = std::max(viewportHeight, 1);
    // A 1920 x 1080 viewport gives 480 * 1080 / 1920 = 270 rows.
    return std::clamp(roundToInt(kFieldWidth * h / w), 16, kMaxFieldHeight);
}

float renderScaleFor(bool hasRenderScale, float renderScaleValue, int viewportWidth, int viewportHeight) {
    const int index = hasRenderScale ? roundToInt(renderScaleValue) : 0;
    switch (index) {
        case 1: return 1.0f;
        case 2: return 0.75f;
        case 3: return 0.5f;
        default: break;
    }
    const double pixels = static_cast<double>(viewportWidth) * static_cast<double>(viewportHeight);
    if (pixels > 1.0) {
        // 7680 x 4320 gives 0.5; 3840 x 2400 gives about 0.95, not below 0.92, so it stays at full
        // size.
        const float s = static_cast<float>(std::sqrt(kAutoScalePixels / pixels));
        if (s < 0.92f) return s;
    }
    return 1.0f;
}

Size scaledSizeFor(int viewportWidth, int viewportHeight, float scale) {
    return {std::max(16, roundToInt(static_cast<double>(viewportWidth) * scale)),
            std::max(16, roundToInt(static_cast<double>(viewportHeight) * scale))};
}

Size stabSizeFor(int hardwareWidth, int hardwareHeight, float scale, Size scaled) {
    Size size{std::max(1, hardwareWidth), std::max(1, hardwareHeight)};
    if (scale < 0.999f) {
        size.width = std::min(size.width, scaled.width);
        size.height = std::min(size.height, scaled.height);
    }
    return size;
}

Size budgetedSizeFor(int viewportWidth, int viewportHeight, float relativeScale) {
    int a = std::max(8, roundToInt(static_cast<double>(viewportWidth) * relativeScale));
    int b = std::max(8, roundToInt(static_cast<double>(viewportHeight) * relativeScale));
    const double over = static_cast<double>(a) * static_cast<double>(b) / kEchoStateBudget;
    if (over > 1.0) {
        // 3840 x 2160 is 4 times the budget, so f is 0.5 and the result 1920 x 1080. Truncating,
        // not rounding, keeps the product from creeping back over.
        const double f = 1.0 / std::sqrt(over);
        a = std::max(8, truncToInt(a * f));
        b = std::max(8, truncToInt(b * f));
    }
    return {a, b};
}

Size preSizeFor(const PreSizeInputs& in) {
    // A fixed table skips both the minimum of 8 and the budget.
    if (in.fixedTable.width > 0 && in.fixedTable.height > 0) return in.fixedTable;
    const double hs = in.scaled.height;
    double f = in.preScale;
    // Above 720 rendered rows the factor is raised to keep 720; otherwise it never shrinks the
    // table. With the defaults, a scaled size of 1920 x 1080 goes from 0.5 to 0.667, giving 1280 x
    // 720.
    if (roundToInt(static_cast<double>(in.viewportHeight) * in.renderScale) > 720) {
        if (hs * f < 720.0) f = 720.0 / hs;
    } else if (hs * f < hs) {
        f = 1.0;
    }
    int a = std::max(8, roundToInt(f * in.scaled.width));
    int b = std::max(8, roundToInt(hs * f));
    const double r = static_cast<double>(a) * static_cast<double>(b) / std::max(4096.0, in.pixelBudget);
    if (r > 1.0) {
        const double root = std::sqrt(r);
        a = std::max(8, truncToInt(a / root));
        b = std::max(8, truncToInt(b / root));
    }
    return {a, b};
}

}  // namespace fx
