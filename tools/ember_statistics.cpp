#include "ember_statistics.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace fxtools {

namespace {

// A statistic: its value in a frame, whether a frame has one, and how a difference reads.
struct Statistic {
    const char* name;
    double FrameEmbers::*value;
    bool perEmber;  // position and colour: only in frames with ember pixels
    bool relative;  // the share: relative to the first render's value
};

const Statistic kStatistics[] = {
    {"share", &FrameEmbers::share, false, true}, {"x", &FrameEmbers::x, true, false},
    {"y", &FrameEmbers::y, true, false},         {"red", &FrameEmbers::red, true, false},
    {"green", &FrameEmbers::green, true, false}, {"blue", &FrameEmbers::blue, true, false},
};

double difference(double before, double after, bool relative) {
    if (!relative) return after - before;
    if (before == 0) return after == 0 ? 0 : std::numeric_limits<double>::infinity();
    return (after - before) / before;
}

}  // namespace

bool isEmberPixel(int red, int green, int blue) {
    return red >= kEmberMinimumRed && red - green >= kEmberMinimumRedLead && red - blue >= kEmberMinimumRedLead;
}

FrameEmbers frameEmbers(fxhost::Image straightAlpha) {
    fxhost::premultiplyAlpha(straightAlpha);
    const fxhost::Image& image = straightAlpha;
    FrameEmbers f;
    double x = 0, y = 0, red = 0, green = 0, blue = 0;
    for (int row = 0; row < image.height; ++row)
        for (int column = 0; column < image.width; ++column) {
            const std::uint8_t* p = image.pixel(column, row);
            if (!isEmberPixel(p[0], p[1], p[2])) continue;
            ++f.pixels;
            x += column + 0.5;
            y += row + 0.5;
            red += p[0];
            green += p[1];
            blue += p[2];
        }
    if (image.empty() || f.pixels == 0) return f;
    const double n = static_cast<double>(f.pixels);
    f.share = n / (static_cast<double>(image.width) * image.height);
    f.x = x / n / image.width;
    f.y = y / n / image.height;
    f.red = red / n / 255;
    f.green = green / n / 255;
    f.blue = blue / n / 255;
    return f;
}

std::vector<StatisticComparison> compareEmbers(const std::vector<FrameEmbers>& before,
                                               const std::vector<FrameEmbers>& after) {
    if (before.size() != after.size()) throw std::invalid_argument("the renders hold different numbers of frames");
    std::vector<StatisticComparison> comparisons;
    for (const Statistic& s : kStatistics) {
        StatisticComparison c;
        c.name = s.name;
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (s.perEmber && (before[i].pixels == 0 || after[i].pixels == 0)) continue;
            const double b = before[i].*s.value, a = after[i].*s.value;
            c.before += b;
            c.after += a;
            const double d = difference(b, a, s.relative);
            if (c.frames == 0 || std::fabs(d) > std::fabs(c.worstDifference)) {
                c.worstFrame = i;
                c.worstDifference = d;
            }
            ++c.frames;
        }
        if (c.frames > 0) {
            c.before /= static_cast<double>(c.frames);
            c.after /= static_cast<double>(c.frames);
        }
        c.difference = difference(c.before, c.after, s.relative);
        comparisons.push_back(c);
    }
    return comparisons;
}

}  // namespace fxtools
