// Command-line parsing: each option lands in its field, in both spellings.
#include <gtest/gtest.h>

#include "fxhost/cli/options.h"

namespace {

using fxhost::parseCommandLine;

TEST(CliOptions, DefaultsWithOnlyAPlugin) {
    const fxhost::CliOptions o = parseCommandLine({"--plugin", "p.so"});
    EXPECT_EQ(o.pluginPath, "p.so");
    EXPECT_EQ(o.frames, 0);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_FALSE(o.sizeGiven);
    EXPECT_EQ(o.outDir, "out");
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.hardwarePadding, 0);
    EXPECT_TRUE(o.inputDir.empty());
    EXPECT_FALSE(o.describe);
}

TEST(CliOptions, EveryOptionInBothSpellings) {
    const fxhost::CliOptions o = parseCommandLine({"--plugin=p.so", "--frames", "12", "--size=96x54", "--out", "o",
                                                   "--param", "Motion Sens=0.5", "--param=Material=Glass",
                                                   "--input-dir", "in", "--hw-pad=4", "--fps", "59.94", "--describe",
                                                   "--preset", "look.json"});
    EXPECT_EQ(o.pluginPath, "p.so");
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.width, 96);
    EXPECT_EQ(o.height, 54);
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_EQ(o.outDir, "o");
    ASSERT_EQ(o.parameters.size(), 2u);
    EXPECT_EQ(o.parameters[0].name, "Motion Sens");
    EXPECT_EQ(o.parameters[0].value, "0.5");
    EXPECT_EQ(o.parameters[1].name, "Material");
    EXPECT_EQ(o.parameters[1].value, "Glass");
    EXPECT_EQ(o.inputDir, "in");
    EXPECT_EQ(o.hardwarePadding, 4);
    EXPECT_DOUBLE_EQ(o.fps, 59.94);
    EXPECT_TRUE(o.describe);
    EXPECT_EQ(o.presetPath, "look.json");
}

TEST(CliOptions, HelpNeedsNoPlugin) { EXPECT_TRUE(parseCommandLine({"--help"}).help); }

}  // namespace
