// The progress line rewrites itself with carriage returns and ends with one newline.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fxhost/progress_line.h"

namespace {

std::string contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}

TEST(ProgressLine, UpdatesInPlaceAndEndsTheLineOnce) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        fxhost::ProgressLine progress(3, file);
        progress.update(1);
        progress.update(2);
        progress.update(3);
    }
    EXPECT_EQ(contents(file), "\rrendering frame 1/3\rrendering frame 2/3\rrendering frame 3/3\n");
    std::fclose(file);
}

TEST(ProgressLine, SaysNothingWhenNothingWasRendered) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    { fxhost::ProgressLine progress(3, file); }
    EXPECT_EQ(contents(file), "");
    std::fclose(file);
}

}  // namespace
