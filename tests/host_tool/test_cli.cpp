// ffgl_host as a user meets it: bad input gives one clear line and a non-zero exit,
// never a crash.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace {

// A system library that is certainly loaded and certainly no FFGL plug-in.
std::string libpngPath() {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&png_access_version_number), &info);
    return info.dli_fname ? info.dli_fname : "";
}

struct BadCommandLine {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* message;  // part of the one line printed
};

TEST(HostProgram, BadInputGivesOneLineAndFails) {
    const fxtest::ScratchFolder scratch("fxhost_cli");
    const std::string textFile = scratch / "not_a_library.so";
    std::ofstream(textFile) << "not a library";
    const BadCommandLine cases[] = {
        {"no plug-in", {}, 2, "--plugin PATH is required"},
        {"missing library", {"--plugin", "/no/such/plugin.so"}, 1, "cannot load '/no/such/plugin.so'"},
        {"library without plugMain", {"--plugin", libpngPath()}, 1, "exports no plugMain"},
        {"not a library", {"--plugin", textFile}, 1, "cannot load"},
        {"unknown option", {"--plugin", "x.so", "--colour", "red"}, 2, "unknown argument '--colour'"},
        {"stray word", {"--plugin", "x.so", "frames"}, 2, "unknown argument 'frames'"},
        {"missing value", {"--plugin", "x.so", "--frames"}, 2, "--frames needs a value"},
        {"frames not a number", {"--plugin", "x.so", "--frames", "ten"}, 2, "not a whole number"},
        {"frames with junk", {"--plugin", "x.so", "--frames=3x"}, 2, "not a whole number"},
        {"zero frames", {"--plugin", "x.so", "--frames", "0"}, 2, "outside"},
        {"size without x", {"--plugin", "x.so", "--size", "640"}, 2, "not WIDTHxHEIGHT"},
        {"size zero", {"--plugin", "x.so", "--size", "0x10"}, 2, "outside"},
        {"negative fps", {"--plugin", "x.so", "--fps", "-5"}, 2, "not a positive number"},
        {"negative padding", {"--plugin", "x.so", "--hw-pad", "-1"}, 2, "outside"},
        {"parameter without value", {"--plugin", "x.so", "--param", "Mix"}, 2, "not NAME=VALUE"},
        {"flag with value", {"--plugin", "x.so", "--describe=yes"}, 2, "takes no value"},
    };
    for (const BadCommandLine& c : cases) {
        SCOPED_TRACE(c.name);
        const fxtest::ProgramRun run = fxtest::runProgram(FX_HOST_PATH, c.arguments);
        ASSERT_TRUE(run.exited) << "crashed: " << run.output;
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(fxtest::lineCount(run.output), 1) << run.output;
        EXPECT_EQ(run.output.rfind("ffgl_host: error: ", 0), 0u) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

TEST(HostProgram, PresetEntriesItCannotUseAreWarnedAboutAndABrokenPresetFails) {
    const fxtest::ScratchFolder scratch("fxhost_cli_preset");
    const std::string plugin = (std::filesystem::path(FX_HOST_PATH).parent_path() / "fxhost_test_plugin.so").string();
    std::ofstream(scratch / "look.json") << R"({"Gain": 0.5, "Colour": 1, "Leak": "Nothing"})";
    std::ofstream(scratch / "broken.json") << R"({"Gain": 0.5,)";
    const std::vector<std::string> common = {"--plugin", plugin, "--size", "8x8", "--frames", "1", "--out",
                                             scratch / "out", "--preset"};

    std::vector<std::string> arguments = common;
    arguments.push_back(scratch / "look.json");
    fxtest::ProgramRun run = fxtest::runProgram(FX_HOST_PATH, arguments);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("warning: preset '" + scratch / "look.json" + "': unknown parameter 'Colour' skipped"),
              std::string::npos) << run.output;
    EXPECT_NE(run.output.find("has no option 'Nothing'; skipped"), std::string::npos) << run.output;

    arguments = common;
    arguments.push_back(scratch / "broken.json");
    run = fxtest::runProgram(FX_HOST_PATH, arguments);
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("ffgl_host: error: preset '" + scratch / "broken.json" +
                              "' is not a flat JSON object of parameter values: line 1"),
              std::string::npos) << run.output;
}

TEST(HostProgram, HelpExplainsTheOptions) {
    const fxtest::ProgramRun run = fxtest::runProgram(FX_HOST_PATH, {"--help"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0);
    for (const char* option : {"--plugin", "--frames", "--size", "--out", "--param", "--input-dir", "--hw-pad",
                               "--fps", "--describe", "--preset", "--input", "--start", "--output",
                               "--background"})
        EXPECT_NE(run.output.find(option), std::string::npos) << option;
}

}  // namespace
