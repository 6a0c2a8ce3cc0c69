// The looks shipped in presets/: every preset the README names exists, and every shipped
// preset loads into the plug-in with each of its entries taken (no entry skipped) and
// renders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = fs::path(__FILE__).parent_path().parent_path().parent_path();

std::string fileText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ShippedPresets, TheReadmesPresetsExistAndEveryShippedOneLoads) {
    std::set<std::string> named;
    const std::string readme = fileText(kSourceDir / "README.md");
    const std::regex presetPath(R"(presets/[A-Za-z0-9_.-]+\.json)");
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), presetPath); it != std::sregex_iterator(); ++it)
        named.insert(it->str());
    ASSERT_FALSE(named.empty()) << "the README's preview example names a shipped preset";

    std::set<std::string> shipped;
    for (const fs::directory_entry& entry : fs::directory_iterator(kSourceDir / "presets"))
        if (entry.path().extension() == ".json") shipped.insert("presets/" + entry.path().filename().string());
    for (const std::string& path : named) EXPECT_EQ(shipped.count(path), 1u) << path << " is named in the README";

    const fxtest::ScratchFolder frames("fxhost_shipped_presets");
    for (const std::string& path : shipped) {
        SCOPED_TRACE(path);
        const fxtest::ProgramRun r = fxtest::runProgram(
            FX_HOST_PATH, {"--plugin", FX_PLUGIN_PATH, "--preset", (kSourceDir / path).string(), "--frames", "1", "--size",
                           "64x36", "--out", frames.path().string()});
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find("warning"), std::string::npos) << r.output;
    }
}

}  // namespace
