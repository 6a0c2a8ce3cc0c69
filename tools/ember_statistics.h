// The embers in frames of the effect's output, and two renders of the same frames compared
// by them: the statistics tools/ember_stats.cpp reports.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fxhost/media/image.h"

namespace fxtools {

// An ember pixel, judged premultiplied (the pixel as it looks over black, as the plug-in drew
// it): red at least kEmberMinimumRed and above both green and blue by at least
// kEmberMinimumRedLead, on 0..255. That takes the orange to dark-red discs and their glow;
// it leaves the input under them (Keep 0.25 dims its colour and alpha both, so even white
// stays far below the red floor), grey or white footage at any brightness (no red lead), and
// the faint rims and dimmest embers, which the smallest shift of an ember turns on and off.
constexpr int kEmberMinimumRed = 96;
constexpr int kEmberMinimumRedLead = 64;
bool isEmberPixel(int red, int green, int blue);

// One frame's embers. Position: the mean of the ember pixels' centres as a fraction of the
// width and height (0 left/top, 1 right/bottom); colour: their mean premultiplied colour on
// 0..1. Position and colour are 0 when the frame has no ember pixel.
struct FrameEmbers {
    long pixels = 0;
    double share = 0;  // ember pixels / all pixels
    double x = 0, y = 0;
    double red = 0, green = 0, blue = 0;
};
FrameEmbers frameEmbers(fxhost::Image straightAlpha);

// One statistic of two renders of the same frames. Differences are signed (after - before)
// and read as ember_stats.cpp's header says: the share's relative to the first render's,
// position and colour as fractions of the frame's width/height and of full scale.
struct StatisticComparison {
    std::string name;
    double before = 0, after = 0;  // the statistic's mean over the frames counted
    double difference = 0;         // of the means
    std::size_t frames = 0;        // frames counted: all for the share; for position and
                                   // colour those where both renders have ember pixels
    std::size_t worstFrame = 0;    // index of the counted frame differing most
    double worstDifference = 0;
};

// share, x, y, red, green, blue. Both lists hold the same frames in the same order.
std::vector<StatisticComparison> compareEmbers(const std::vector<FrameEmbers>& before,
                                               const std::vector<FrameEmbers>& after);

}  // namespace fxtools
