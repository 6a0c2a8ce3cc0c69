#include "fxhost/contact_sheet.h"

#include <algorithm>
#include <cmath>

namespace fxhost {
namespace {

constexpr int kGap = 4;

// Box-filters the frame into a w x h thumbnail at (left, top) of the sheet, over black.
void drawThumbnail(const Image& frame, Image& sheet, int left, int top, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const int y0 = y * frame.height / h;
        const int y1 = std::max(y0 + 1, (y + 1) * frame.height / h);
        for (int x = 0; x < w; ++x) {
            const int x0 = x * frame.width / w;
            const int x1 = std::max(x0 + 1, (x + 1) * frame.width / w);
            double sum[3] = {0, 0, 0};
            int n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n) {
                    const std::uint8_t* p = frame.pixel(sx, sy);
                    const double alpha = p[3] / 255.0;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * alpha;
                }
            std::uint8_t* out = sheet.pixel(left + x, top + y);
            for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(std::lround(sum[c] / n));
            out[3] = 255;
        }
    }
}

}  // namespace

std::vector<int> evenlySpacedFrames(int count, int picks) {
    std::vector<int> indices;
    if (count <= 0 || picks <= 0) return indices;
    picks = std::min(picks, count);
    for (int i = 0; i < picks; ++i)
        indices.push_back(picks == 1 ? 0 : static_cast<int>(std::lround(double(i) * (count - 1) / (picks - 1))));
    return indices;
}

Image makeContactSheet(const std::vector<Image>& frames, int columns, int thumbWidth) {
    if (frames.empty() || columns <= 0 || thumbWidth <= 0) return Image();
    int thumbHeight = 1;
    for (const Image& frame : frames)
        if (!frame.empty()) thumbHeight = std::max(thumbHeight, thumbWidth * frame.height / frame.width);
    const int count = static_cast<int>(frames.size());
    const int cols = std::min(columns, count);
    const int rows = (count + cols - 1) / cols;
    Image sheet(kGap + cols * (thumbWidth + kGap), kGap + rows * (thumbHeight + kGap));
    for (size_t i = 0; i < sheet.rgba.size(); i += 4) sheet.rgba[i + 3] = 255;
    for (int i = 0; i < count; ++i) {
        const Image& frame = frames[static_cast<size_t>(i)];
        if (frame.empty()) continue;
        const int h = std::max(1, thumbWidth * frame.height / frame.width);
        drawThumbnail(frame, sheet, kGap + (i % cols) * (thumbWidth + kGap), kGap + (i / cols) * (thumbHeight + kGap),
                      thumbWidth, h);
    }
    return sheet;
}

}  // namespace fxhost
