// Where an author's effect body comes from and how often it is looked at: FX_EFFECT_BODY_DIR
// and the body's file name, at most one look a second, a text only when it changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/effect_body_source.h"

namespace {

// In nanoseconds, the unit of the times passed to changedText. The tests hand in these times
// themselves, so none of them has to wait.
constexpr std::uint64_t kSecond = 1000000000;

class EffectBodySourceTest : public ::testing::Test {
protected:
    EffectBodySourceTest() { std::filesystem::create_directories(folder_); }
    // The variable belongs to the whole process, so it is cleared here to keep later tests from
    // seeing this folder.
    ~EffectBodySourceTest() override {
        unsetenv("FX_EFFECT_BODY_DIR");
        std::filesystem::remove_all(folder_);
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next look.
    void write(const std::string& text) { std::ofstream(path_, std::ios::trunc) << text; }

    // The process id keeps test runs side by side apart. Declared before path_, which is built
    // from it.
    const std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("fx_body_source_" + std::to_string(::getpid()));
    const std::string path_ = (folder_ / "body.glsl").string();
};

TEST_F(EffectBodySourceTest, TheVariableNamesTheFolderOfTheBodysFile) {
    unsetenv("FX_EFFECT_BODY_DIR");
    EXPECT_FALSE(fx::EffectBodySource::fromEnvironment("body.glsl"));
    setenv("FX_EFFECT_BODY_DIR", "", 1);
    EXPECT_FALSE(fx::EffectBodySource::fromEnvironment("body.glsl"));
    // With or without a closing slash the path must come out the same, with no doubled separator.
    for (const std::string& folder : {folder_.string(), folder_.string() + "/"}) {
        setenv("FX_EFFECT_BODY_DIR", folder.c_str(), 1);
        const auto source = fx::EffectBodySource::fromEnvironment("body.glsl");
        ASSERT_TRUE(source);
        EXPECT_EQ(source->path(), path_);
    }
}

TEST_F(EffectBodySourceTest, ChangedTextOnlyAndAtMostOneLookASecond) {
    fx::EffectBodySource source(path_);
    // A look that finds no file still uses up its second, which is why the file written next goes
    // unseen until 6 s.
    EXPECT_FALSE(source.changedText(5 * kSecond)) << "no file yet";
    write("void main() {}");
    EXPECT_FALSE(source.changedText(5 * kSecond + kSecond - 1)) << "within the second";
    EXPECT_EQ(source.changedText(6 * kSecond), "void main() {}");
    EXPECT_FALSE(source.changedText(8 * kSecond)) << "unchanged";
    write("void main() { }");
    // The look at 8 s found nothing new but restarted the second, so this change waits until 9 s.
    EXPECT_FALSE(source.changedText(8 * kSecond + 1));
    EXPECT_EQ(source.changedText(9 * kSecond), "void main() { }");
    std::filesystem::remove(path_);
    EXPECT_FALSE(source.changedText(10 * kSecond)) << "removed: the last text stays";
    write("void main() { }");
    // Removing the file did not clear the remembered text, so the same text coming back is no
    // change.
    EXPECT_FALSE(source.changedText(11 * kSecond)) << "back as it was";
}

// Time 0 must not be mistaken for a look already made at 0.
TEST_F(EffectBodySourceTest, TheFirstLookIsAtOnce) {
    write("a");
    fx::EffectBodySource source(path_);
    EXPECT_EQ(source.changedText(0), "a");
}

}  // namespace
