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

// A preset entry the plug-in does not take is refused as the same --param is, so a render
// never comes out in another look than the one asked for.
TEST(HostProgram, PresetEntriesItCannotUseAreRefusedAsParamsAreAndABrokenPresetFails) {
    const fxtest::ScratchFolder scratch("fxhost_cli_preset");
    const std::string plugin = (std::filesystem::path(FX_HOST_PATH).parent_path() / "fxhost_test_plugin.so").string();
    auto render = [&](const std::vector<std::string>& more) {
        std::vector<std::string> arguments = {"--plugin", plugin, "--size", "8x8", "--frames", "1", "--out", scratch / "out"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return fxtest::runProgram(FX_HOST_PATH, arguments);
    };
    const struct {
        const char* name;
        const char* entry;  // in the preset, and as NAME=VALUE by --param
        const char* param;
        std::string message;
    } cases[] = {
        {"a value out of range", R"("Gain": -3)", "Gain=-3", "parameter 'Gain': -3 is outside its range"},
        {"an option it does not have", R"("Leak": "Plasma")", "Leak=Plasma", "parameter 'Leak' has no option 'Plasma'"},
        {"an unknown name", R"("Colour": 1)", "Colour=1", "unknown parameter 'Colour'"},
    };
    std::string all;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string preset = scratch / (std::string(c.name) + ".json");
        std::ofstream(preset) << "{\"Gain\": 0.5, " << c.entry << "}";
        all += std::string(all.empty() ? "" : ", ") + c.entry;
        for (const fxtest::ProgramRun& run : {render({"--preset", preset}), render({"--param", c.param})}) {
            ASSERT_TRUE(run.exited) << run.output;
            EXPECT_EQ(run.status, 2) << run.output;
            EXPECT_EQ(fxtest::lineCount(run.output), 1) << run.output;
            EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        }
        EXPECT_NE(render({"--preset", preset}).output.find("ffgl_host: error: --preset '" + preset + "': " + c.message),
                  std::string::npos);
    }
    // Every bad entry of one preset on its one line.
    std::ofstream(scratch / "all.json") << "{" << all << "}";
    const fxtest::ProgramRun run = render({"--preset", scratch / "all.json"});
    EXPECT_EQ(run.status, 2) << run.output;
    for (const auto& c : cases) EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;

    std::ofstream(scratch / "broken.json") << R"({"Gain": 0.5,)";
    const fxtest::ProgramRun broken = render({"--preset", scratch / "broken.json"});
    ASSERT_TRUE(broken.exited) << broken.output;
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.output.find("ffgl_host: error: preset '" + scratch / "broken.json" +
                                 "' is not a flat JSON object of parameter values: line 1"),
              std::string::npos) << broken.output;

    // As Windows editors save UTF-8: a byte-order mark first.
    std::ofstream(scratch / "bom.json") << "\xEF\xBB\xBF{\"Gain\": 0.5, \"Leak\": \"None\"}\r\n";
    const fxtest::ProgramRun bom = render({"--preset", scratch / "bom.json"});
    EXPECT_EQ(bom.status, 0) << bom.output;
}

// Outputs that would write one file twice, or a file in another format than its name
// says, are refused before anything is written.
TEST(HostProgram, OutputsThatClashOrMisnameTheirFormatAreRefused) {
    const fxtest::ScratchFolder scratch("fxhost_cli_outputs");
    const std::string plugin = (std::filesystem::path(FX_HOST_PATH).parent_path() / "fxhost_test_plugin.so").string();
    const std::string frames = scratch / "cs";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {"the sheet named as a frame", {"--out", frames, "--contact-sheet", frames + "/frame_0001.png"},
         "--contact-sheet '" + frames + "/frame_0001.png' and --out '" + frames + "' would write the same file"},
        {"the sheet named as a later frame, the folder with a slash", {"--out", frames + "/", "--contact-sheet", frames + "/frame_0002.png"},
         "would write the same file"},
        {"the sheet named as a partial frame", {"--out", frames, "--contact-sheet", frames + "/frame_0001.partial.png"},
         "would write the same file"},
        {"a sheet named .jpg", {"--out", frames, "--contact-sheet", scratch / "sheet.jpg"},
         "--contact-sheet '" + scratch / "sheet.jpg" + "': the sheet is a PNG file; give a name ending in .png"},
        {"a sheet without an extension", {"--out", frames, "--contact-sheet", scratch / "sheet"}, "give a name ending in .png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"--plugin", plugin, "--size", "8x8", "--frames", "2"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const fxtest::ProgramRun run = fxtest::runProgram(FX_HOST_PATH, arguments);
        ASSERT_TRUE(run.exited) << run.output;
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_EQ(fxtest::lineCount(run.output), 1) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_FALSE(std::filesystem::exists(frames)) << "nothing is written";
        EXPECT_FALSE(std::filesystem::exists(scratch / "sheet.jpg"));
    }
    // Beside the frames under a name of its own, and in any case of .png, the sheet is fine.
    std::filesystem::create_directories(frames);
    const fxtest::ProgramRun run = fxtest::runProgram(
        FX_HOST_PATH, {"--plugin", plugin, "--size", "8x8", "--frames", "2", "--out", frames, "--contact-sheet", frames + "/Sheet.PNG"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(frames + "/frame_0002.png"));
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
