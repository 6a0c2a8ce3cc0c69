// The performance-log line, byte for byte, and the window it is made from.
#include "diagnostics/perf_line.h"
#include "diagnostics/perf_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fx::diagnostics::PerfWindow;
using fx::diagnostics::perfLogLine;

// The restart has to come before the samples, because it sets the counts and maxima back to zero.
PerfWindow windowOf(double start, const std::vector<double>& cpu, const std::vector<double>& gpu) {
    PerfWindow window;
    window.restart(start);
    for (double ms : cpu) window.addCpu(ms);
    for (double ms : gpu) window.addGpu(ms);
    return window;
}

// Frames per second are the CPU samples divided by the elapsed time: the first case gives 4 / 5 s
// = 0.8, with a CPU average of 8 / 4 = 2.00 ms and a GPU average of 3.75 / 3 = 1.25 ms. In the
// last case 0.5 ms is raised to 1 ms, so one frame gives 1000.0. Widths are minimums: a longer
// value pushes the rest of the line to the right.
TEST(PerfLine, MatchesTheFormatForATableOfWindows) {
    const struct {
        const char* name;
        const char* time;
        const char* instance;
        int width, height;
        float scale;
        double start, now;
        std::vector<double> cpu, gpu;
        const char* line;
    } cases[] = {
        {"full window", "2024-03-05 09:07:01", "Zod ZirEvarodive", 1920, 1080, 1.0f, 100.0, 105.0,
         {2.0, 4.5, 1.0, 0.5}, {1.0, 2.5, 0.25},
         "2024-03-05 09:07:01  Zod ZirEvarodive   1920x1080  scale 100%    0.8 fps  gpu   1.25 ms (max   2.50)"
         "  cpu  2.00 ms (max  4.50)\n"},
        {"no GPU sample, no name", "2024-12-31 23:59:59", "", 640, 360, 0.5f, 0.0, 1.0, {1.0, 7.25, 0.75, 1.0}, {},
         "2024-12-31 23:59:59                      640x360   scale  50%    4.0 fps  gpu  -1.00 ms (max   0.00)"
         "  cpu  2.50 ms (max  7.25)\n"},
        {"empty window, short name", "2025-01-02 03:04:05", "Zod", 1280, 720, 0.75f, 0.0, 5.0, {}, {},
         "2025-01-02 03:04:05  Zod                1280x720   scale  75%    0.0 fps  gpu  -1.00 ms (max   0.00)"
         "  cpu  0.00 ms (max  0.00)\n"},
        {"values wider than their fields, elapsed time floored at 1 ms", "2025-01-02 03:04:05", "Zod", 10000, 200,
         2.5f, 0.0, 0.0005, {12.3456}, {123.456},
         "2025-01-02 03:04:05  Zod               10000x200   scale 250%  1000.0 fps  gpu 123.46 ms (max 123.46)"
         "  cpu 12.35 ms (max 12.35)\n"},
    };
    for (const auto& c : cases) {
        const PerfWindow window = windowOf(c.start, c.cpu, c.gpu);
        EXPECT_EQ(perfLogLine(c.time, c.instance, c.width, c.height, c.scale, window, c.now), c.line) << c.name;
    }
}

TEST(PerfWindow, RestartEmptiesTheWindowAndSchedulesTheWriteFiveSecondsLater) {
    // The window starts out with samples of both kinds, so a count or maximum that survived the
    // restart would show.
    PerfWindow window = windowOf(1.0, {3.0, 9.0}, {2.0});
    window.restart(42.0);
    EXPECT_EQ(window.start, 42.0);
    EXPECT_EQ(window.nextWrite, 47.0);
    EXPECT_EQ(window.cpuCount, 0);
    EXPECT_EQ(window.gpuCount, 0);
    EXPECT_EQ(window.cpuMax, 0.0);
    EXPECT_EQ(window.gpuMax, 0.0);
    // With no samples the CPU average is 0 and the GPU average is -1, which keeps "not measured"
    // apart from a measured zero. The GPU maximum has no such mark and stays 0.
    EXPECT_EQ(window.cpuAverage(), 0.0);
    EXPECT_EQ(window.gpuAverage(), -1.0);
}

}  // namespace
