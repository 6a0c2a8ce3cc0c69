// ffgl_host driving the built plug-in: a clip rendered to PNG files with no GL state
// violation, the description printed, and the errors a user can make with a real plug-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fxhost/clip/renderer.h"
#include "fxhost/media/image.h"
#include "fxhost/media/png_io.h"
#include "fxhost/clip/sample_clip.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the host program as a separate process against the built plug-in and judges it from
// outside, by exit status, captured output and the PNG files it leaves. Each test builds its
// inputs in a scratch folder, passes them as command-line options through one helper, then reads
// the results back from that folder. The tests check frame counts and sizes, the printed
// description, the form of error messages and whether a repeated render gives equal pixels.
class HostProgramTest : public ::testing::Test {
protected:

    // Takes the list by value, so putting the plug-in option in front leaves the caller's own list
    // unchanged.
    fxtest::ProgramRun run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--plugin", FX_PLUGIN_PATH});
        return fxtest::runProgram(FX_HOST_PATH, arguments);
    }

    fxtest::ScratchFolder scratch_{"fxhost_e2e"};
    // Refers to the path held by scratch_, and members are initialised in declaration order, so
    // this must stay below it.
    const fs::path& folder_ = scratch_.path();
};

// Alpha is every fourth byte, at 3, 7, 11 and so on; an image with no pixels gives false.
bool anyVisiblePixel(const fxhost::Image& image) {
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 0) return true;
    return false;
}

TEST_F(HostProgramTest, RendersThirtyFramesOfTheSampleClip) {
    const fs::path out = folder_ / "out";
    const fxtest::ProgramRun r = run({"--frames", "30", "--size", "96x54", "--hw-pad", "3", "--out", out.string()});
    // An exit status means something only if the process ended by itself, so this stops the test
    // before the status is read.
    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("GL state"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("rendered 30 frames"), std::string::npos) << r.output;
    for (int i = 0; i < 30; ++i) {
        const fxhost::Image frame = fxhost::readPng((out / fxhost::frameFileName(i)).string());
        EXPECT_EQ(frame.width, 96);
        EXPECT_EQ(frame.height, 54);
        if (i == 0) {
            EXPECT_TRUE(anyVisiblePixel(frame));
        }
    }
    // Numbering starts at 0, so 30 frames end at index 29 and a file for index 30 would be one too
    // many.
    EXPECT_FALSE(fs::exists(out / fxhost::frameFileName(30)));
}

TEST_F(HostProgramTest, RendersAFolderOfPngFilesAtTheirSize) {
    const fs::path in = folder_ / "in";
    const fs::path out = folder_ / "out";
    fs::create_directories(in);
    for (int i = 0; i < 3; ++i) {
        fxhost::Image picture = fxhost::performerFrame(48, 27, i * 4);
        // PNG stores colour not multiplied by alpha, so the premultiplied frame is converted
        // before it is written.
        fxhost::unpremultiplyAlpha(picture);
        fxhost::writePng((in / ("clip_" + std::to_string(i) + ".png")).string(), picture);
    }
    // Asks for five frames from three pictures, so the clip has to go on past its last file. No
    // size is given, so the expected width of 48 can only come from the pictures.
    const fxtest::ProgramRun r = run({"--input-dir", in.string(), "--frames", "5", "--out", out.string()});
    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.status, 0) << r.output;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fxhost::readPng((out / fxhost::frameFileName(i)).string()).width, 48);
}

TEST_F(HostProgramTest, DescribePrintsTheDescription) {
    const fxtest::ProgramRun r = run({"--describe", "--size", "64x36"});
    ASSERT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("\"Zod ZirEvarodive\""), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\"KRX7\""), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("FFGL 2.1"), std::string::npos) << r.output;
}

TEST_F(HostProgramTest, UserErrorsGiveOneLine) {
    fs::create_directories(folder_ / "broken");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the host starts.
    std::ofstream((folder_ / "broken" / "frame.png").string()) << "not a picture";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        const char* message;
    } cases[] = {
        {"unknown parameter", {"--param", "No_Such_Thing=1", "--out", (folder_ / "o1").string()}, 2,
         "unknown parameter 'No_Such_Thing'"},
        {"unreadable PNG", {"--input-dir", (folder_ / "broken").string(), "--out", (folder_ / "o2").string()}, 1,
         "cannot read PNG"},
        {"missing input folder", {"--input-dir", (folder_ / "none").string()}, 1, "no input folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fxtest::ProgramRun r = run(c.arguments);
        ASSERT_TRUE(r.exited) << r.output;
        EXPECT_EQ(r.status, c.status) << r.output;
        // The count covers the whole captured output, so an extra diagnostic line fails the case
        // even when the message is right.
        EXPECT_EQ(fxtest::lineCount(r.output), 1) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

}  // namespace

// A render of a clip follows the clip's time, not how long each frame took to draw: two
// renders of the same input give the same frames, for the built-in clip and for a folder.
TEST_F(HostProgramTest, RendersTheSameFramesOnEveryRun) {
    const fs::path in = folder_ / "in";
    fs::create_directories(in);
    for (int i = 0; i < 6; ++i)
        fxhost::writePng((in / fxhost::frameFileName(i)).string(), fxhost::performerFrame(64, 36, i));
    const struct {
        const char* name;
        std::vector<std::string> input;
    } cases[] = {
        {"built-in clip", {"--frames", "6", "--size", "64x36"}},
        {"PNG folder", {"--input-dir", in.string()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* out : {"first", "second"}) {
            // A fresh copy for each run, so the second does not also carry the first one's output
            // option.
            std::vector<std::string> arguments = c.input;
            arguments.insert(arguments.end(), {"--out", (folder_ / out).string()});
            const fxtest::ProgramRun r = run(arguments);
            ASSERT_EQ(r.status, 0) << r.output;
        }
        // Both cases write to the same two folders, so the comparison has to happen before the
        // next case overwrites them. It compares decoded pixels, not file bytes.
        for (int i = 0; i < 6; ++i) {
            const std::string name = fxhost::frameFileName(i);
            EXPECT_EQ(fxhost::readPng((folder_ / "first" / name).string()).rgba,
                      fxhost::readPng((folder_ / "second" / name).string()).rgba)
                << name;
        }
    }
}
