// The progress line: its text, redrawn in place on a terminal, plain lines every few
// seconds elsewhere, and one newline at the end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fxhost/clip/progress_line.h"

namespace {

std::string contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}

TEST(ProgressLine, TextGivesRateElapsedAndLeft) {
    const struct {
        int done, total;
        double elapsed, rate;
        const char* text;
    } cases[] = {
        {12, 90, 1.5, 8, "frame 12/90  8.0 fps  0:02 elapsed  0:10 left"},
        {90, 90, 30, 3, "frame 90/90  3.0 fps  0:30 elapsed  0:00 left"},
        {1, 7201, 1, 1, "frame 1/7201  1.0 fps  0:01 elapsed  2:00:00 left"},
        {5, 0, 2, 2.5, "frame 5  2.5 fps  0:02 elapsed"},  // length unknown
        // No rate yet: neither fps nor time left.
        {1, 90, 5.3, 0, "frame 1/90  0:05 elapsed"},
        {1, 0, 5.3, 0, "frame 1  0:05 elapsed"},
        {0, 10, 0, 0, "frame 0/10  0:00 elapsed"},
    };
    for (const auto& c : cases) EXPECT_EQ(fxhost::progressText(c.done, c.total, c.elapsed, c.rate), c.text);
    EXPECT_EQ(fxhost::clockText(59.4), "0:59");
    EXPECT_EQ(fxhost::clockText(3723), "1:02:03");
}

// The first frame carries the set-up (5 s here, then 10 frames a second): its line has no
// rate, and the rate and time left after it leave the set-up out.
TEST(ProgressLine, RateCountsFromTheEndOfTheFirstFrame) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        fxhost::ProgressLine progress(90, file, true);
        progress.update(1, 5.0);
        progress.update(2, 5.1);
        progress.update(11, 6.0);
    }
    EXPECT_EQ(contents(file),
              "\rframe 1/90  0:05 elapsed"
              "\rframe 2/90  10.0 fps  0:05 elapsed  0:09 left"
              "\rframe 11/90  10.0 fps  0:06 elapsed  0:08 left\n");
    std::fclose(file);
}

TEST(ProgressLine, RedrawsOneLineOnATerminal) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        fxhost::ProgressLine progress(0, file, true);
        progress.update(1, 1);
        progress.update(10, 1.5);
        progress.update(11, 10);  // shorter text: blanks cover the rest of the earlier one
    }
    EXPECT_EQ(contents(file),
              "\rframe 1  0:01 elapsed"
              "\rframe 10  18.0 fps  0:02 elapsed"
              "\rframe 11  1.1 fps  0:10 elapsed \n");
    std::fclose(file);
}

TEST(ProgressLine, PrintsPlainLinesEveryFewSecondsElsewhere) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        fxhost::ProgressLine progress(4, file, false);
        for (const auto& [done, elapsed] : {std::pair{1, 2.0}, {2, 5.5}, {3, 9.0}, {4, 10.6}}) progress.update(done, elapsed);
    }
    EXPECT_EQ(contents(file),
              "frame 2/4  0.3 fps  0:06 elapsed  0:07 left\n"
              "frame 4/4  0.3 fps  0:11 elapsed  0:00 left\n");
    std::fclose(file);
}

TEST(ProgressLine, SaysNothingWhenNothingWasRendered) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    { fxhost::ProgressLine progress(3, file, true); }
    EXPECT_EQ(contents(file), "");
    std::fclose(file);
}

}  // namespace
