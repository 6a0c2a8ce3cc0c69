// The main job, scripts/run.sh, as a newcomer runs it: it builds only the three targets it
// runs (a stand-in cmake on PATH records what it is asked), each run gets a folder of its
// own so earlier results stay, --no-mov skips the QuickTime file, and an input without
// alpha brings the Body_Emit hint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = fs::path(__FILE__).parent_path().parent_path().parent_path();
const fs::path kBuildDir = fs::path(FX_HOST_PATH).parent_path().parent_path();

std::string fileText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class MainJob : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(bin_);
        // Stands in for cmake: records its arguments, builds nothing (the test's build is current).
        std::ofstream(bin_ / "cmake") << "#!/bin/sh\necho \"$*\" >> \"$(dirname \"$0\")/cmake.log\"\n";
        fs::permissions(bin_ / "cmake", fs::perms::owner_all);
    }
    fxtest::ProgramRun run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"PATH=" + bin_.string() + ":" + std::getenv("PATH"),
                                             "FX_BUILD_DIR=" + kBuildDir.string(), "FX_OUT_DIR=" + out_.string(),
                                             (kSourceDir / "scripts/run.sh").string()});
        return fxtest::runProgram("env", arguments);
    }
    // The run folders under out/, in name (so time) order.
    std::vector<std::string> runFolders() {
        std::vector<std::string> runs;
        for (const std::string& name : filesIn(out_))
            if (name.rfind("run-", 0) == 0) runs.push_back(name);
        return runs;
    }

    fxtest::ScratchFolder folder_{"fxhost_main_job"};
    fs::path bin_ = folder_.path() / "bin";
    fs::path out_ = folder_.path() / "out";
};

TEST_F(MainJob, BuildsOnlyWhatItRunsAndKeepsEachRunsResults) {
    const fxtest::ProgramRun first = run({"--frames", "2", "--size", "64x36"});
    ASSERT_EQ(first.status, 0) << first.output;
    const fxtest::ProgramRun second = run({"--frames", "2", "--size", "64x36", "--no-mov"});
    ASSERT_EQ(second.status, 0) << second.output;

    // Each build asks for the three targets by name, never for everything.
    std::istringstream log(fileText(bin_ / "cmake.log"));
    int builds = 0;
    for (std::string line; std::getline(log, line);) {
        if (line.rfind("--build", 0) != 0) continue;
        ++builds;
        EXPECT_NE(line.find("--target ffgl_host --target ZodZirEvarodive --target fxhost_test_plugin"), std::string::npos)
            << line;
        EXPECT_EQ(line.find("--target", line.find("fxhost_test_plugin")), std::string::npos) << line;
    }
    EXPECT_EQ(builds, 2);

    const std::vector<std::string> runs = runFolders();
    ASSERT_EQ(runs.size(), 2u) << "a folder per run";
    EXPECT_EQ(filesIn(out_ / runs[0]),
              (std::vector<std::string>{"contact_sheet.png", "performer.mov", "zir_evarodive.mov", "zir_evarodive.mp4"}));
    EXPECT_EQ(filesIn(out_ / runs[1]), (std::vector<std::string>{"contact_sheet.png", "performer.mov", "zir_evarodive.mp4"}))
        << "--no-mov";
    EXPECT_EQ(fs::read_symlink(out_ / "latest").string(), runs[1]);
    EXPECT_NE(second.output.find("results in " + (out_ / runs[1]).string() + "/"), std::string::npos) << second.output;
    // The performer clip has alpha: no hint.
    EXPECT_EQ(first.output.find("hint:"), std::string::npos) << first.output;
}

TEST_F(MainJob, ResultsFolderAndTheHintForAnOpaqueInput) {
    // An opaque H.264 clip and a QuickTime Animation clip with alpha, made by the host.
    const std::string opaque = folder_ / "opaque.mp4", withAlpha = folder_ / "alpha.mov";
    const fxtest::ProgramRun made = fxtest::runProgram(
        FX_HOST_PATH, {"--plugin", (kBuildDir / "tools/fxhost_test_plugin.so").string(), "--frames", "2", "--size",
                       "64x36", "--output", opaque, "--output", withAlpha});
    ASSERT_EQ(made.status, 0) << made.output;
    const struct {
        std::string input;
        bool hint;
    } cases[] = {{opaque, true}, {withAlpha, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string results = folder_ / ("results_" + fs::path(c.input).extension().string().substr(1));
        const fxtest::ProgramRun r = run({"--results", results, "--input", c.input, "--no-mov"});
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(filesIn(results), (std::vector<std::string>{"contact_sheet.png", "zir_evarodive.mp4"}));
        EXPECT_EQ(r.output.find("hint: '" + c.input + "' has no alpha channel") != std::string::npos, c.hint)
            << r.output;
        if (c.hint) {
            EXPECT_NE(r.output.find("--param Body_Emit=0"), std::string::npos) << r.output;
        }
    }
    EXPECT_FALSE(fs::exists(out_)) << "--results writes nothing under out/";
}

}  // namespace
