#include "fxhost/media/contact_sheet.h"

#include <algorithm>
#include <cmath>

#include "fxhost/media/background.h"

namespace fxhost {
namespace {

constexpr int kGap = 4;       // around each picture
constexpr int kPairGap = 16;  // between one pair and the next

int heightFor(const Image& frame, int width) { return std::max(1, width * frame.height / frame.width); }

// Premultiplied averages (alpha included) over each thumbnail pixel's box of the frame.
Image boxFiltered(const Image& frame, int w, int h) {
    Image out(w, h);
    for (int y = 0; y < h; ++y) {
        const int y0 = y * frame.height / h;
        const int y1 = std::max(y0 + 1, (y + 1) * frame.height / h);
        for (int x = 0; x < w; ++x) {
            const int x0 = x * frame.width / w;
            const int x1 = std::max(x0 + 1, (x + 1) * frame.width / w);
            unsigned sum[4] = {0, 0, 0, 0};
            unsigned n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx, ++n)
                    for (int c = 0; c < 4; ++c) sum[c] += frame.pixel(sx, sy)[c];
            for (int c = 0; c < 4; ++c) out.pixel(x, y)[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

// The picture, shrunk to `w` pixels wide, over a checkerboard at (left, top) of the sheet.
void drawOverChecker(const Image& frame, Image& sheet, int left, int top, int w) {
    const Image small = frame.width == w ? frame : boxFiltered(frame, w, heightFor(frame, w));
    const Image shown = flattened(small, Background::Checker, small);
    for (int y = 0; y < shown.height && top + y < sheet.height; ++y)
        for (int x = 0; x < shown.width && left + x < sheet.width; ++x)
            std::copy_n(shown.pixel(x, y), 4, sheet.pixel(left + x, top + y));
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

Image thumbnail(const Image& frame, int width) {
    if (frame.empty() || width <= 0) return Image();
    return boxFiltered(frame, width, heightFor(frame, width));
}

Image makeContactSheet(const std::vector<SheetFrame>& frames, int columns, int thumbWidth) {
    if (frames.empty() || columns <= 0 || thumbWidth <= 0) return Image();
    int thumbHeight = 1;
    for (const SheetFrame& frame : frames)
        for (const Image* picture : {&frame.input, &frame.output})
            if (!picture->empty()) thumbHeight = std::max(thumbHeight, heightFor(*picture, thumbWidth));
    const int count = static_cast<int>(frames.size());
    const int cols = std::min(columns, count);
    const int rows = (count + cols - 1) / cols;
    const int pairWidth = 2 * thumbWidth + kGap;
    Image sheet(2 * kGap + cols * pairWidth + (cols - 1) * kPairGap, kGap + rows * (thumbHeight + kGap));
    for (size_t i = 0; i < sheet.rgba.size(); i += 4) sheet.rgba[i + 3] = 255;
    for (int i = 0; i < count; ++i) {
        const int left = kGap + (i % cols) * (pairWidth + kPairGap);
        const int top = kGap + (i / cols) * (thumbHeight + kGap);
        const SheetFrame& frame = frames[static_cast<size_t>(i)];
        if (!frame.input.empty()) drawOverChecker(frame.input, sheet, left, top, thumbWidth);
        if (!frame.output.empty()) drawOverChecker(frame.output, sheet, left + thumbWidth + kGap, top, thumbWidth);
    }
    return sheet;
}

}  // namespace fxhost
