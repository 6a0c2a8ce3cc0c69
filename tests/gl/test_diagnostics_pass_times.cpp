// The pass timings on a real GL context: eight GL_TIME_ELAPSED queries, a line every 30
// finished frames, and the process-wide switch read when the library loads.
#include "diagnostics/pass_times.h"
#include "ffgl/gl_objects.h"
#include "support/scratch_folder.h"
#include "support/gl_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using fx::diagnostics::PassSection;
using fx::diagnostics::PassTimes;
using ffglex::GlKind;
using ffglex::liveGlObjects;

constexpr char kFlatFragment[] = R"(#version 410 core
out vec4 fragColor;
void main() { fragColor = vec4(0.25, 0.5, 0.75, 1.0); }
)";

const std::regex kLine(R"(passes ms: stab (\d+\.\d{3}) fields (\d+\.\d{3}) hist (\d+\.\d{3}) pre (\d+\.\d{3}) )"
                       R"(state (\d+\.\d{3}) main (\d+\.\d{3}) blit (\d+\.\d{3}) debris (\d+\.\d{3})\n)");

class PassTimesTest : public fxtest::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_TRUE(program_.compile(fxtest::passThroughVertexShader(), kFlatFragment));
    }

    // One frame through a pass-timing object: the eight sections in order, a checked draw
    // in "main", then the frame end.
    template <typename Begin, typename End>
    void frame(Begin begin, End end) {
        for (size_t k = 0; k < fx::diagnostics::kPassSections; ++k) {
            const auto section = static_cast<PassSection>(k);
            begin(section);
            if (section == PassSection::Main) {
                const std::vector<float> texels = fxtest::drawToFloats(program_, 16, 16);
                ASSERT_EQ(texels.size(), 16u * 16u * 4u);
                EXPECT_EQ(texels[1], 0.5f);
            }
        }
        end();
    }

    ffglex::Program program_;
};

TEST_F(PassTimesTest, SwitchedOffMakesNoQueriesAndPrintsNothing) {
    const int before = liveGlObjects(GlKind::Query);
    std::vector<std::string> lines;
    PassTimes times(false, [&](const std::string& line) { lines.push_back(line); });
    for (int k = 0; k < 60; ++k) frame([&](PassSection s) { times.begin(s); }, [&] { times.frameEnd(); });
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(liveGlObjects(GlKind::Query), before);
}

TEST_F(PassTimesTest, PrintsTheEightSectionsEveryThirtyFramesOfAllInstances) {
    const int before = liveGlObjects(GlKind::Query);
    std::vector<std::string> lines;
    std::vector<int> printedAt;
    {
        PassTimes times(true, [&](const std::string& line) { lines.push_back(line); });
        for (int k = 1; k <= 60; ++k) {
            frame([&](PassSection s) { times.begin(s); }, [&] { times.frameEnd(); });
            if (printedAt.size() < lines.size()) printedAt.push_back(k);
            if (k == 1) {
                EXPECT_EQ(liveGlObjects(GlKind::Query), before + 8);
            }
        }
        EXPECT_EQ(liveGlObjects(GlKind::Query), before + 8) << "queries are made once";
    }
    EXPECT_EQ(printedAt, (std::vector<int>{30, 60}));
    for (const std::string& line : lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, kLine)) << line;
        EXPECT_GT(std::stod(m[6]), 0.0) << "the section that draws took no time: " << line;
    }
}

TEST_F(PassTimesTest, FrameThatEndsEarlyIsClosedByTheNextSectionStart) {
    std::vector<std::string> lines;
    PassTimes times(true, [&](const std::string& line) { lines.push_back(line); });
    times.begin(PassSection::Stab);
    times.begin(PassSection::Fields);  // the frame fails here: no frame end
    for (int k = 0; k < 30; ++k) frame([&](PassSection s) { times.begin(s); }, [&] { times.frameEnd(); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(lines[0], kLine)) << lines[0];
    // The fixture checks that no GL error (such as a query begun twice) was left behind.
}

TEST_F(PassTimesTest, SwitchIsNotReadAgainAfterLoad) {
    if (std::getenv("FX_PASS_TIMES")) GTEST_SKIP() << "FX_PASS_TIMES was set when the tests started";
    const int before = liveGlObjects(GlKind::Query);
    ::setenv("FX_PASS_TIMES", "1", 1);
    testing::internal::CaptureStderr();
    for (int k = 0; k < 30; ++k)
        frame([](PassSection s) { fx::diagnostics::passTimerBegin(s); }, [] { fx::diagnostics::passTimesFrameEnd(); });
    const std::string printed = testing::internal::GetCapturedStderr();
    ::unsetenv("FX_PASS_TIMES");
    EXPECT_FALSE(fx::diagnostics::passTimes().enabled());
    EXPECT_EQ(printed.find("passes ms:"), std::string::npos);
    EXPECT_EQ(liveGlObjects(GlKind::Query), before);
}

// Run in a child process started by the next test, with FX_PASS_TIMES set before load.
TEST_F(PassTimesTest, ChildProcessPrintsToStandardError) {
    if (!std::getenv("FX_PASS_TIMES_CHILD")) GTEST_SKIP() << "only in the child process";
    ASSERT_TRUE(fx::diagnostics::passTimes().enabled());
    for (int k = 0; k < 60; ++k)
        frame([](PassSection s) { fx::diagnostics::passTimerBegin(s); }, [] { fx::diagnostics::passTimesFrameEnd(); });
}

TEST_F(PassTimesTest, SwitchSetBeforeLoadPrintsALineEveryThirtyFrames) {
    fxtest::ScratchFolder scratch("pass_times_child");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string errors = scratch / "stderr.txt";
    const std::string command = "FX_PASS_TIMES= FX_PASS_TIMES_CHILD=1 '" + self +
                                "' --gtest_filter=PassTimesTest.ChildProcessPrintsToStandardError >/dev/null 2>'" +
                                errors + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream file(errors, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (line.rfind("passes ms:", 0) == 0) lines.push_back(line + "\n");
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, kLine)) << line;
}

}  // namespace
