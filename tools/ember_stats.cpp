// ember_stats: compares two renders of the same frames (frame_0001.png..., straight alpha,
// as ffgl_host --out writes them) by their embers, for changes that may move embers by whole
// pixels but must not change the picture they make. Per frame it measures the share of
// ember pixels, their mean position and their mean colour (ember_statistics.h says which
// pixels are embers), then compares each statistic's mean over all the frames.
//   ember_stats [--limit PERCENT] BEFORE_DIR AFTER_DIR
// The differences (after - before), each held against the limit (default 2 %):
//   share             relative to the first render's (0.200 may become 0.196..0.204)
//   x, y              as a fraction of the frame's width and height (2 % of 480 px: 9.6 px)
//   red, green, blue  as a fraction of full scale (2 %: 5.1 of 255), premultiplied
// Position and colour are averaged over the frames where both renders have ember pixels.
// The frame where the two renders differ most is printed beside each mean, for information
// only: single frames differ far more than the means.
// Exit status: 0 every mean within the limit, 1 a mean beyond it, a missing or unreadable
// frame or frames of different sizes, 2 bad arguments.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "ember_statistics.h"
#include "frame_folders.h"
#include "fxhost/media/png_io.h"

namespace {

namespace fs = std::filesystem;

int usage() {
    std::fputs("usage: ember_stats [--limit PERCENT] BEFORE_DIR AFTER_DIR\n", stderr);
    return 2;
}

std::string sizeText(const fxhost::Image& image) {
    return std::to_string(image.width) + "x" + std::to_string(image.height);
}

}  // namespace

int main(int argc, char** argv) {
    double limitPercent = 2;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--limit" && i + 1 < argc) {
            char* end = nullptr;
            limitPercent = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(limitPercent >= 0 && limitPercent <= 100)) return usage();
        } else if (argument.rfind("--", 0) == 0) {
            return usage();
        } else {
            folders.push_back(argument);
        }
    }
    if (folders.size() != 2) return usage();

    try {
        const std::vector<std::string> names = fxtools::matchingFrameNames(folders[0], folders[1]);
        std::vector<fxtools::FrameEmbers> before, after;
        std::string size;
        for (const std::string& name : names) {
            const fxhost::Image a = fxhost::readPng((fs::path(folders[0]) / name).string());
            const fxhost::Image b = fxhost::readPng((fs::path(folders[1]) / name).string());
            if (a.width != b.width || a.height != b.height)
                throw std::runtime_error(name + ": sizes differ (" + sizeText(a) + " and " + sizeText(b) + ")");
            size = sizeText(a);
            before.push_back(fxtools::frameEmbers(a));
            after.push_back(fxtools::frameEmbers(b));
        }

        const std::vector<fxtools::StatisticComparison> comparisons = fxtools::compareEmbers(before, after);
        std::printf("%-6s %9s %9s %11s  %6s  %s\n", "", "before", "after", "difference", "frames", "largest in one frame");
        const fxtools::StatisticComparison* largest = &comparisons.front();
        for (const fxtools::StatisticComparison& c : comparisons) {
            std::printf("%-6s %9.5f %9.5f %+9.2f %%  %6zu  %+.2f %% (%s)\n", c.name.c_str(), c.before, c.after,
                        100 * c.difference, c.frames, 100 * c.worstDifference,
                        c.frames > 0 ? names[c.worstFrame].c_str() : "no frame");
            if (std::fabs(c.difference) > std::fabs(largest->difference)) largest = &c;
        }
        const bool within = std::fabs(largest->difference) * 100 <= limitPercent;
        std::printf("ember_stats: %zu frames of %s, largest difference of the means %.2f %% (%s), limit %g %%: %s\n",
                    names.size(), size.c_str(), 100 * std::fabs(largest->difference), largest->name.c_str(),
                    limitPercent, within ? "within" : "BEYOND");
        return within ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ember_stats: error: %s\n", e.what());
        return 1;
    }
}
