// A variable-rate clip made by the ffmpeg program (frames retimed with setpts on a 1/100 s
// clock, written with their own times), rendered by ffgl_host into every container it
// writes: ffprobe reads each frame back at its own time, whatever the clip's mean rate.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace {

const std::string kTestPlugin =
    (std::filesystem::path(FX_HOST_PATH).parent_path() / "fxhost_test_plugin.so").string();

// The times ffprobe reads for the video frames of `path`, in presentation order.
std::vector<double> frameTimes(const std::string& path) {
    const fxtest::ProgramRun r = fxtest::runProgram(
        "ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "frame=pts_time", "-of", "csv=p=0", path});
    std::vector<double> times;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) times.push_back(std::stod(line));
    return times;
}

struct Gaps {
    const char* name;
    const char* setpts;  // frame N's time in seconds
    std::vector<double> times;
};

TEST(VariableRate, EveryFrameKeepsItsTimeInEveryContainer) {
    const Gaps cases[] = {
        // Two steady runs two seconds apart: the mean rate (2.7 fps) says nothing of either.
        {"a jump", "if(lt(N,3),N*0.04,2.12+(N-3)*0.04)", {0, 0.04, 0.08, 2.12, 2.16, 2.20}},
        // Every gap different, none a multiple of another.
        {"uneven", "N*N*0.03", {0, 0.03, 0.12, 0.27, 0.48, 0.75}},
    };
    const fxtest::ScratchFolder folder("fxhost_variable_rate");
    for (const Gaps& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string clip = folder / "vfr.mp4";
        const fxtest::ProgramRun made = fxtest::runProgram(
            "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=100", "-frames:v", "6", "-vf",
                       std::string("setpts='(") + c.setpts + ")/TB'", "-fps_mode", "passthrough", "-c:v", "libx264",
                       "-pix_fmt", "yuv420p", clip});
        ASSERT_EQ(made.status, 0) << made.output;
        const std::vector<double> given = frameTimes(clip);
        ASSERT_EQ(given.size(), c.times.size());
        for (size_t i = 0; i < given.size(); ++i) ASSERT_NEAR(given[i], c.times[i], 1e-3) << "the clip as made, frame " << i;

        const std::string mp4 = folder / "out.mp4", mov = folder / "out.mov";
        const fxtest::ProgramRun r = fxtest::runProgram(
            FX_HOST_PATH, {"--plugin", kTestPlugin, "--input", clip, "--output", mp4, "--output", mov});
        ASSERT_EQ(r.status, 0) << r.output;
        for (const std::string& out : {mp4, mov}) {
            SCOPED_TRACE(out);
            const std::vector<double> times = frameTimes(out);
            ASSERT_EQ(times.size(), c.times.size());
            for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.times[i], 1e-3) << "frame " << i;
        }
    }
}

}  // namespace
