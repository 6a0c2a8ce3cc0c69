// compare_frames: checks that two folders hold the same frames (frame_0001.png...), each
// channel within a tolerance: the Windows build's frames against the Linux build's.
// Pixels are compared premultiplied, as the plug-in drew them: the files hold straight
// alpha, where a faint pixel's colour can swing far on a one-step change of its alpha.
//   compare_frames [--tolerance N] EXPECTED_DIR ACTUAL_DIR
// Exit status: 0 all frames match, 1 a difference or a missing frame, 2 bad arguments.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame_folders.h"
#include "fxhost/media/image.h"
#include "fxhost/media/png_io.h"

namespace {

namespace fs = std::filesystem;
using fxhost::Image;

struct FrameDifference {
    int largest = 0;     // largest channel difference, 0..255
    long pixelsOver = 0; // pixels with a channel differing by more than the tolerance
};

FrameDifference difference(Image expected, Image actual, int tolerance) {
    fxhost::premultiplyAlpha(expected);
    fxhost::premultiplyAlpha(actual);
    FrameDifference d;
    for (size_t i = 0; i < expected.rgba.size(); i += 4) {
        int pixelLargest = 0;
        for (size_t c = 0; c < 4; ++c)
            pixelLargest = std::max(pixelLargest, std::abs(expected.rgba[i + c] - actual.rgba[i + c]));
        d.largest = std::max(d.largest, pixelLargest);
        if (pixelLargest > tolerance) ++d.pixelsOver;
    }
    return d;
}

int usage() {
    std::fputs("usage: compare_frames [--tolerance N] EXPECTED_DIR ACTUAL_DIR\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int tolerance = 0;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--tolerance" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 0 || value > 255) return usage();
            tolerance = static_cast<int>(value);
        } else {
            folders.push_back(argument);
        }
    }
    if (folders.size() != 2) return usage();

    try {
        const std::vector<std::string> expected = fxtools::matchingFrameNames(folders[0], folders[1]);
        int largest = 0, framesOver = 0;
        for (const std::string& name : expected) {
            const Image a = fxhost::readPng((fs::path(folders[0]) / name).string());
            const Image b = fxhost::readPng((fs::path(folders[1]) / name).string());
            if (a.width != b.width || a.height != b.height)
                throw std::runtime_error(name + ": sizes differ (" + std::to_string(a.width) + "x" +
                                         std::to_string(a.height) + " and " + std::to_string(b.width) + "x" +
                                         std::to_string(b.height) + ")");
            const FrameDifference d = difference(a, b, tolerance);
            std::printf("%s  largest difference %3d  pixels over tolerance %ld\n", name.c_str(), d.largest,
                        d.pixelsOver);
            largest = std::max(largest, d.largest);
            if (d.pixelsOver > 0) ++framesOver;
        }
        std::printf("compare_frames: %zu frames, largest channel difference %d/255, tolerance %d/255: %s\n",
                    expected.size(), largest, tolerance, framesOver == 0 ? "match" : "DIFFERENT");
        return framesOver == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "compare_frames: error: %s\n", e.what());
        return 1;
    }
}
