// The platform services behind the performance log on this system: the documents folder
// (XDG user dirs, else $HOME/Documents), existence tests, appending, local time, and the
// log landing in real files.
#ifndef _WIN32

#include "diagnostics/perf_meter.h"
#include "diagnostics/perf_services.h"
#include "diagnostics/perf_switch.h"
#include "support/scratch_folder.h"
#include "platform/platform.h"
#include "unit/test_perf_fakes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace platform = fx::platform;
using fxtest::ScratchFolder;

// Sets (or with nullopt unsets) an environment variable for its scope.
class ScopedVariable {
public:
    // An empty value and an unset variable are different here: an empty one is stored as an empty
    // string and put back as such.
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string before the change, because setenv may invalidate
        // the pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // Scopes nested on the same name unwind correctly, since the inner object is destroyed first
    // and puts back what the outer one had set.
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly after another scope had changed
    // it.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Just the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// A missing file reads as an empty string, just like an empty one. Binary mode keeps "\r\n" as it
// is, which the append test compares.
std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces what the file held. The temporary stream is closed at the end of the statement, so the
// text is on disk before the next call reads it. Folders are not created, so callers make them
// first.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(PerfPlatform, DocumentsFolderFromXdgUserDirsElseHomeDocuments) {
    ScratchFolder home("perf_home");
    const std::string h = home.path().string();
    std::filesystem::create_directories(home.path() / "config");
    const struct {
        const char* name;
        const char* userDirs;  // nullptr: no user-dirs file
        std::string documents;
    } cases[] = {
        {"no user-dirs file", nullptr, h + "/Documents"},
        {"relative to $HOME", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                              "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", h + "/Dokumente"},
        {"absolute, trailing slash", "XDG_DOCUMENTS_DIR=\"/data/docs/\"\n", "/data/docs"},
        {"no documents entry", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", h + "/Documents"},
        {"relative path is not used", "XDG_DOCUMENTS_DIR=\"docs\"\n", h + "/Documents"},
        {"commented out", "#XDG_DOCUMENTS_DIR=\"/data/docs\"\n", h + "/Documents"},
    };
    // Both variables point into the scratch folder, so the result does not depend on the account
    // that runs the test.
    ScopedVariable homeVariable("HOME", h);
    ScopedVariable configVariable("XDG_CONFIG_HOME", h + "/config");
    for (const auto& c : cases) {
        // The previous case's file must go, or a case with a null userDirs would read it. Removing
        // a file that is not there is no error.
        std::filesystem::remove(home.path() / "config" / "user-dirs.dirs");
        if (c.userDirs) write(home / "config/user-dirs.dirs", c.userDirs);
        EXPECT_EQ(platform::documentsFolder(), c.documents) << c.name;
    }
}

// Two fallbacks in turn: without XDG_CONFIG_HOME the file is looked for in .config under HOME, and
// without HOME the answer is an empty string.
TEST(PerfPlatform, UserDirsFileDefaultsToDotConfigAndNoHomeMeansNoFolder) {
    ScratchFolder home("perf_home");
    std::filesystem::create_directories(home.path() / ".config");
    write(home / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    {
        // The slash at the end of HOME must not be doubled when $HOME is replaced in the entry.
        ScopedVariable homeVariable("HOME", home.path().string() + "/");
        ScopedVariable configVariable("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(platform::documentsFolder(), home.path().string() + "/Docs");
    }
    // The inner scope has put HOME back by now, so it is unset afresh. The user-dirs file is still
    // on disk, but nothing leads to it.
    ScopedVariable noHome("HOME", std::nullopt);
    EXPECT_EQ(platform::documentsFolder(), "");
}

TEST(PerfPlatform, ExistsForFilesAndFolders) {
    ScratchFolder scratch("perf_exists");
    write(scratch / "perf_on", "");
    // A folder called perf_on counts as existing too, not just a regular file.
    std::filesystem::create_directories(scratch.path() / "folder" / "perf_on");
    EXPECT_TRUE(platform::pathExists(scratch / "perf_on"));
    EXPECT_TRUE(platform::pathExists(scratch / "folder/perf_on"));
    EXPECT_FALSE(platform::pathExists(scratch / "missing"));
    EXPECT_FALSE(platform::pathExists(""));
    EXPECT_EQ(platform::pathSeparator(), '/');
}

TEST(PerfPlatform, AppendAddsBytesUnchangedAndFailsForAMissingFolder) {
    ScratchFolder scratch("perf_append");
    const std::string path = scratch / "perf.log";
    EXPECT_TRUE(platform::appendToFile(path, "one\n"));
    EXPECT_TRUE(platform::appendToFile(path, "two\r\nthree"));
    EXPECT_EQ(contents(path), "one\ntwo\r\nthree");
    // Appending creates a missing file, as the first call above shows, but not a missing folder.
    EXPECT_FALSE(platform::appendToFile(scratch / "missing/perf.log", "x\n"));
}

// Just the shape of the text is matched, so the test holds at any time and in any time zone.
TEST(PerfPlatform, LocalTimeInTheLogFormat) {
    const std::string text = platform::localTimeText("%Y-%m-%d %H:%M:%S");
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << text;
}

// Runs 25 frames, a quarter of a second apart, from 0 to 6 s. That passes the end of the first
// five-second window but not of the second, so a meter that is on from the first frame writes one
// line. A frame is ended only when frameBegin asked for it to be measured.
void runSixSeconds(fx::diagnostics::PerfMeter& meter) {
    for (int k = 0; k <= 24; ++k) {
        const double t = k * 0.25;
        if (meter.frameBegin(t)) meter.frameEnd(t + 0.002, 800, 600, 1.0f);
    }
}

TEST(PerfPlatform, FxPerfWithoutCandidatesWritesToTheWorkingDirectory) {
    ScratchFolder scratch("perf_cwd");
    const std::filesystem::path previous = std::filesystem::current_path();
    // The working directory belongs to the whole process. It has to be the scratch folder while
    // the meter writes, and it is put back below so that later tests do not run there.
    std::filesystem::current_path(scratch.path());
    fxtest::FakePerfWorld world;
    world.environment["FX_PERF"] = "1";
    fx::diagnostics::PerfSwitch perfSwitch(world.servicesWithRealFiles());
    fx::diagnostics::PerfMeter meter("Zod ZirEvarodive", perfSwitch);
    runSixSeconds(meter);
    std::filesystem::current_path(previous);
    // The search covers the name, size and scale and leaves out the time and the measured values.
    EXPECT_NE(contents(scratch / "perf.log").find("  Zod ZirEvarodive    800x600   scale 100%"), std::string::npos);
}

TEST(PerfPlatform, MarkerInThePublicFolderOnly) {
    ScratchFolder scratch("perf_public");
    // Folders without a marker are created as well. Otherwise a log wrongly sent there would fail
    // to open, and the checks at the end would pass for the wrong reason.
    for (const char* user : {"docs", "onedrive", "profile", "public"})
        std::filesystem::create_directories(scratch.path() / user / "Documents" / "VovAV");
    std::filesystem::create_directories(scratch.path() / "docs" / "VovAV");
    write(scratch / "public/Documents/VovAV/perf_on", "");
    fxtest::FakePerfWorld world;
    world.documents = scratch / "docs";
    world.environment = {{"OneDrive", scratch / "onedrive"}, {"USERPROFILE", scratch / "profile"},
                         {"PUBLIC", scratch / "public"}};
    fx::diagnostics::PerfSwitch perfSwitch(world.servicesWithRealFiles());
    // The shell's folder comes first in the list, so a log in the public folder shows that the
    // marker decides and not the order alone.
    EXPECT_EQ(perfSwitch.folders().front(), scratch / "docs/VovAV/");
    fx::diagnostics::PerfMeter meter("Zod ZirEvarodive", perfSwitch);
    runSixSeconds(meter);
    EXPECT_FALSE(contents(scratch / "public/Documents/VovAV/perf.log").empty());
    for (const char* other : {"docs/VovAV", "onedrive/Documents/VovAV", "profile/Documents/VovAV"})
        EXPECT_FALSE(std::filesystem::exists(scratch.path() / other / "perf.log")) << other;
}

}  // namespace

#endif  // _WIN32
