// What the preview shows of the plug-in's output: both standard streams, written from any
// library in the process, come to the log lines, the pass-timing line to the chart.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "preview/output_capture.h"

namespace {

// The reader runs on its own thread: wait a little for the lines to arrive.
std::vector<std::string> linesOnceThere(const preview::OutputCapture& capture, size_t count) {
    std::vector<std::string> lines;
    for (int i = 0; i < 200 && lines.size() < count; ++i) {
        lines = capture.recentLines();
        if (lines.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
}

TEST(OutputCapture, BothStreamsBecomeLinesAndPassTimesAChart) {
    preview::OutputCapture capture;
    std::fputs("Fragment Shader error: 0:12(3): error: syntax error\n", stdout);
    std::fflush(stdout);
    std::fputs("passes ms: stab 0.100 fields 0.200 hist 0 pre 0 state 0 main 1.500 blit 0 debris 0\n", stderr);
    std::fputs("effect body reloaded from 'x'\nno newline yet", stderr);
    const std::vector<std::string> lines = linesOnceThere(capture, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Fragment Shader error: 0:12(3): error: syntax error");
    EXPECT_EQ(lines[1], "effect body reloaded from 'x'");
    const auto times = capture.passTimes();
    ASSERT_TRUE(times);
    EXPECT_EQ((*times)[5].first, "main");
    EXPECT_FLOAT_EQ((*times)[5].second, 1.5f);
}

}  // namespace
