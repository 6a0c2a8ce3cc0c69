// The candidate folders of the performance log: order, names, separators, and when the
// list and the shell's answer are made.
#include "diagnostics/perf_folders.h"
#include "diagnostics/perf_switch.h"
#include "unit/test_perf_fakes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using fx::diagnostics::perfFolderCandidates;
using fx::diagnostics::PerfSwitch;
using Strings = std::vector<std::string>;

// The shell's folder gets just the VovAV subfolder, while a folder from the environment gets
// Documents and then VovAV. The expected order cannot come from the map, which sorts PUBLIC before
// USERPROFILE, so the function itself must fix it. In the first case the shell and USERPROFILE
// lead to the same path, and both entries stay.
TEST(PerfFolders, ShellFolderFirstThenOneDriveUserProfileAndPublic) {
    const struct {
        const char* name;
        std::string documents;
        std::map<std::string, std::string> environment;
        char separator;
        Strings folders;
    } cases[] = {
        {"every source, duplicates kept",
         "C:\\Users\\ana\\Documents",
         {{"PUBLIC", "C:\\Users\\Public"}, {"OneDrive", "C:\\Users\\ana\\OneDrive"}, {"USERPROFILE", "C:\\Users\\ana"}},
         '\\',
         {"C:\\Users\\ana\\Documents\\VovAV\\", "C:\\Users\\ana\\OneDrive\\Documents\\VovAV\\",
          "C:\\Users\\ana\\Documents\\VovAV\\", "C:\\Users\\Public\\Documents\\VovAV\\"}},
        {"no shell folder", "", {{"USERPROFILE", "C:\\Users\\bo"}, {"PUBLIC", "C:\\Users\\Public"}}, '\\',
         {"C:\\Users\\bo\\Documents\\VovAV\\", "C:\\Users\\Public\\Documents\\VovAV\\"}},
        {"only the shell folder", "D:\\Docs", {{"HOME", "/home/x"}}, '\\', {"D:\\Docs\\VovAV\\"}},
        {"nothing at all", "", {}, '\\', {}},
        {"slash separator", "/home/ana/Documents", {{"PUBLIC", "/srv/public"}}, '/',
         {"/home/ana/Documents/VovAV/", "/srv/public/Documents/VovAV/"}},
    };
    for (const auto& c : cases) {
        fxtest::FakePerfWorld world;
        world.environment = c.environment;
        EXPECT_EQ(perfFolderCandidates(c.documents, world.services().environment, c.separator), c.folders) << c.name;
    }
}

// An empty list is not kept but a filled one is, and the shell's answer is kept even when it is
// empty.
TEST(PerfFolders, ShellIsAskedOnceAndAnEmptyListIsBuiltAgain) {
    fxtest::FakePerfWorld world;
    PerfSwitch perfSwitch(world.services());
    EXPECT_TRUE(perfSwitch.folders().empty());
    EXPECT_TRUE(perfSwitch.folders().empty());

    world.documents = "C:\\Docs";  // too late: the shell was asked already
    world.environment["PUBLIC"] = "C:\\Users\\Public";
    // PUBLIC appears because the empty list was built again. C:\Docs stays out because the shell's
    // first, empty answer still holds.
    EXPECT_EQ(perfSwitch.folders(), Strings{"C:\\Users\\Public\\Documents\\VovAV\\"});
    EXPECT_EQ(world.shellQueries, 1);

    world.environment["OneDrive"] = "C:\\OneDrive";  // a built list stays as it is
    // A rebuilt list would start with the OneDrive folder, since OneDrive comes before PUBLIC.
    EXPECT_EQ(perfSwitch.folders(), Strings{"C:\\Users\\Public\\Documents\\VovAV\\"});
}

}  // namespace
