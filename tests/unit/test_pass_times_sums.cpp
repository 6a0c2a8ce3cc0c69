// The pass-timing line and its sums over 30 finished frames, without GL.
#include "diagnostics/pass_time_sums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fx::diagnostics::PassSection;
using fx::diagnostics::PassTimeSums;
using fx::diagnostics::passTimesLine;

// The arguments are sums over 30 frames in the order of the printed names, and each is divided by
// 30: 1234.5 becomes 41.150, and 0.0003 is too small for three decimals and prints as 0.000.
TEST(PassTimesLine, AveragesOverThirtyFramesInTheFixedFormat) {
    EXPECT_EQ(passTimesLine({30.0, 15.0, 0.0, 3.0, 0.03, 60.0, 0.0003, 1234.5}),
              "passes ms: stab 1.000 fields 0.500 hist 0.000 pre 0.100 state 0.001 main 2.000 blit 0.000 "
              "debris 41.150\n");
}

TEST(PassTimeSums, PrintsEveryThirtiethFrameAndStartsOver) {
    PassTimeSums sums;
    std::vector<int> printedAt;
    std::vector<std::string> lines;
    // Ninety frames cover three full rounds, and the sections change exactly at the first
    // boundary.
    for (int frame = 1; frame <= 90; ++frame) {
        // The first 30 frames spend 1 ms in "stab" and 2 ms in "main"; later ones 3 ms in "debris".
        if (frame <= 30) {
            sums.add(PassSection::Stab, 1.0);
            sums.add(PassSection::Main, 2.0);
        } else {
            sums.add(PassSection::Debris, 3.0);
        }
        // Called once per frame after its times are added; it returns a line only when the frame
        // completes a round of thirty.
        if (const auto line = sums.frameEnd()) {
            printedAt.push_back(frame);
            lines.push_back(*line);
        }
    }
    EXPECT_EQ(printedAt, (std::vector<int>{30, 60, 90}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "passes ms: stab 1.000 fields 0.000 hist 0.000 pre 0.000 state 0.000 main 2.000 blit 0.000 "
                        "debris 0.000\n");
    EXPECT_EQ(lines[1], "passes ms: stab 0.000 fields 0.000 hist 0.000 pre 0.000 state 0.000 main 0.000 blit 0.000 "
                        "debris 3.000\n");
    // Sums that were not cleared after printing would show 6.000 for debris here, and "stab" and
    // "main" would still appear in the second line.
    EXPECT_EQ(lines[2], lines[1]);
}

}  // namespace
