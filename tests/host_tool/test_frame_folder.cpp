// The PNG frames of --out against the files already in the folder: only frames the
// folder's record shows the host wrote are replaced or removed; a folder holding anyone
// else's frame files is refused before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fxhost/clip/folder_lock.h"
#include "fxhost/clip/frame_folder.h"
#include "fxhost/clip/png_frame_sink.h"
#include "fxhost/host_error.h"
#include "fxhost/media/whole_file.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kTestPlugin = (fs::path(FX_HOST_PATH).parent_path() / "fxhost_test_plugin.so").string();

TEST(FrameFolder, OnlyTheNamesTheHostWritesAreFrames) {
    const struct {
        const char* name;
        int number;
    } cases[] = {
        {"frame_0001.png", 1},         {"frame_0012.partial.png", 12}, {"frame_12345.png", 12345},
        {"frame_9999.png", 9999},      {"frame_0000.png", 0},          {"frame_1.png", 0},
        {"frame_00012.png", 0},        {"frame_0012.PNG", 0},          {"frame_0012.png.bak", 0},
        {"frame_0012.partial.partial.png", 0}, {"frame_-001.png", 0},  {"frame_ 001.png", 0},
        {"shot_0001.png", 0},          {".ffgl_host_frames", 0},       {"frame_.png", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(fxhost::frameNumberOf(c.name), c.number) << c.name;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::string> folderContents(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = fileText(entry.path().string());
    return files;
}

std::vector<std::string> names(const std::map<std::string, std::string>& files) {
    std::vector<std::string> out;
    for (const auto& [name, text] : files) out.push_back(name);
    return out;
}

fxtest::ProgramRun render(const std::string& folder, int frames, const std::vector<std::string>& more = {}) {
    std::vector<std::string> arguments = {"--plugin", kTestPlugin, "--size", "8x8", "--frames", std::to_string(frames),
                                          "--out", folder};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return fxtest::runProgram(FX_HOST_PATH, arguments);
}

class FrameFolderTest : public ::testing::Test {
protected:
    // An earlier render of `frames` frames by the host into `folder`.
    void renderEarlier(const std::string& folder, int frames) {
        const fxtest::ProgramRun run = render(folder, frames);
        ASSERT_EQ(run.status, 0) << run.output;
    }
    void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    fxtest::ScratchFolder scratch_{"fxhost_frame_folder"};
};

// A folder of someone else's frame files (an FFmpeg export is named just like the host's
// frames) is refused whole, before the host writes anything into it.
TEST_F(FrameFolderTest, FramesTheHostCannotShowItWroteAreNeverTouched) {
    const struct {
        const char* name;
        std::function<void(const std::string& folder)> make;
        std::string listed;  // the start of the names the error gives
    } cases[] = {
        {"an FFmpeg export",
         [&](const std::string& folder) {
             fs::create_directories(folder);
             for (int i = 0; i < 12; ++i) writeText(folder + "/" + fxhost::frameFileName(i), "exported " + std::to_string(i));
             writeText(folder + "/frame_12345.png", "exported last");
         },
         "(frame_0001.png, frame_0002.png, frame_0003.png and 10 more)"},
        {"an earlier render with a frame of the user's added",
         [&](const std::string& folder) {
             renderEarlier(folder, 5);
             writeText(folder + "/frame_12345.png", "the user's");
         },
         "(frame_12345.png)"},
        {"an earlier render with one frame replaced",
         [&](const std::string& folder) {
             renderEarlier(folder, 5);
             writeText(folder + "/frame_0002.png", "a retouched frame");
         },
         "(frame_0002.png)"},
        {"an earlier render copied from elsewhere without its record",
         [&](const std::string& folder) {
             renderEarlier(folder, 2);
             fs::remove(folder + "/" + fxhost::FrameRecord::kFileName);
         },
         "(frame_0001.png, frame_0002.png)"},
        {"a partial frame of the user's",
         [&](const std::string& folder) {
             fs::create_directories(folder);
             writeText(folder + "/frame_0001.partial.png", "the user's");
         },
         "(frame_0001.partial.png)"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = scratch_ / ("case" + std::to_string(n++));
        c.make(folder);
        const std::map<std::string, std::string> before = folderContents(folder);
        for (const std::vector<std::string>& more : {std::vector<std::string>{}, {"--contact-sheet", folder + "/sheet.png"}}) {
            const fxtest::ProgramRun run = render(folder, 3, more);
            ASSERT_TRUE(run.exited) << run.output;
            EXPECT_EQ(run.status, 2) << run.output;
            EXPECT_EQ(fxtest::lineCount(run.output), 1) << run.output;
            EXPECT_NE(run.output.find("ffgl_host: error: --out '" + folder + "' holds frame files ffgl_host did not write " +
                                      c.listed),
                      std::string::npos)
                << run.output;
            EXPECT_EQ(folderContents(folder), before) << "the folder must come through unchanged";
        }
    }
}

// Frames the record shows are the host's own are its to replace: a shorter render removes
// the rest of a longer one (final and partial names), and leaves every other file.
TEST_F(FrameFolderTest, TheHostsOwnEarlierFramesMakeWayForANewRender) {
    const std::string folder = scratch_ / "own";
    renderEarlier(folder, 5);
    writeText(folder + "/frame_1.png", "not a name the host writes");
    writeText(folder + "/shot.png", "the user's");

    // A render that breaks off after three frames (its fourth input cannot be read) keeps
    // its frames under the partial names and the earlier frames as they were.
    const std::string input = scratch_ / "input";
    renderEarlier(input, 3);
    writeText(input + "/frame_0004.png", "not a PNG");
    const std::map<std::string, std::string> earlier = folderContents(folder);
    fxtest::ProgramRun run = render(folder, 4, {"--input-dir", input});
    EXPECT_EQ(run.status, 1) << run.output;
    std::map<std::string, std::string> now = folderContents(folder);
    for (const std::string& name : names(earlier)) {
        if (name != fxhost::FrameRecord::kFileName) {
            EXPECT_EQ(now[name], earlier.at(name)) << name;
        }
    }
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(now.count(fxhost::partialPathFor(fxhost::frameFileName(i)))) << i;

    // Then a complete render of two frames: the host's own files beyond them all go.
    run = render(folder, 2);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(names(folderContents(folder)),
              (std::vector<std::string>{fxhost::FrameRecord::kFileName, "frame_0001.png", "frame_0002.png", "frame_1.png",
                                        "shot.png"}));
    EXPECT_EQ(fileText(folder + "/shot.png"), "the user's");

    // And again: its own record lets it replace its own frames as often as it renders.
    run = render(folder, 3);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(folder + "/frame_0003.png"));
}

TEST_F(FrameFolderTest, ARecordFileThatIsNotTheHostsIsRefusedAndAnEmptyOneIsTaken) {
    const std::string folder = scratch_ / "foreign";
    fs::create_directories(folder);
    writeText(folder + "/" + fxhost::FrameRecord::kFileName, "someone's notes\n");
    const fxtest::ProgramRun run = render(folder, 1);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("is not ffgl_host's record of its frames"), std::string::npos) << run.output;
    EXPECT_EQ(fileText(folder + "/" + fxhost::FrameRecord::kFileName), "someone's notes\n");
    EXPECT_FALSE(fs::exists(folder + "/frame_0001.partial.png"));

    // An empty record, as a render killed as it began leaves, records nothing.
    const std::string begun = scratch_ / "begun";
    fs::create_directories(begun);
    writeText(begun + "/" + fxhost::FrameRecord::kFileName, "");
    EXPECT_EQ(render(begun, 1).status, 0);
    EXPECT_TRUE(fs::exists(begun + "/frame_0001.png"));
}

// A render that finds the empty record a killed one left, then is itself killed or fails
// before rewriting the record whole, must leave a record the next render reads: the lines
// it added go under the record's first line, not in place of it.
TEST_F(FrameFolderTest, AnEmptyRecordTakesLinesAddedToItAsARecord) {
    const struct {
        const char* name;
        std::function<void(fxhost::FrameRecord& record, const std::string& folder)> act;
        bool owned;  // frame_0001.partial.png is the host's afterwards
    } cases[] = {
        {"a frame recorded, then the render killed",
         [&](fxhost::FrameRecord& record, const std::string& folder) {
             writeText(folder + "/frame_0001.partial.png", "a frame");
             record.add("frame_0001.partial.png");
         },
         true},
        {"a frame recorded, then removed by a failing render",
         [&](fxhost::FrameRecord& record, const std::string& folder) {
             writeText(folder + "/frame_0001.partial.png", "a frame");
             record.add("frame_0001.partial.png");
             fs::remove(folder + "/frame_0001.partial.png");
             record.forget("frame_0001.partial.png");
         },
         false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = scratch_ / ("empty" + std::to_string(n++));
        fs::create_directories(folder);
        writeText(folder + "/" + fxhost::FrameRecord::kFileName, "");
        {
            fxhost::FrameRecord record(folder);
            c.act(record, folder);
        }
        try {
            const fxhost::FrameRecord again(folder);
            EXPECT_EQ(again.owns("frame_0001.partial.png"), c.owned);
            EXPECT_TRUE(again.strangers().empty());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// Two renders into one folder would write each other's partial frames and give each
// other's frames their final names: while one is writing there (here the test holds the
// folder as a render's PNG output does), another is refused and changes nothing.
TEST_F(FrameFolderTest, ARenderIsRefusedAFolderAnotherIsWritingInto) {
    const std::string folder = scratch_ / "busy";
    renderEarlier(folder, 2);
    {
        fxhost::PngFrameSink writing(folder);
        const std::map<std::string, std::string> before = folderContents(folder);
        for (int frames : {1, 3}) {
            const fxtest::ProgramRun run = render(folder, frames);
            ASSERT_TRUE(run.exited) << run.output;
            EXPECT_EQ(run.status, 1) << run.output;
            EXPECT_EQ(fxtest::lineCount(run.output), 1) << run.output;
            EXPECT_NE(run.output.find("ffgl_host: error: cannot write frames into '" + folder +
                                      "': another ffgl_host render is writing there"),
                      std::string::npos)
                << run.output;
            EXPECT_EQ(folderContents(folder), before) << "the folder must come through unchanged";
        }
        EXPECT_THROW(fxhost::PngFrameSink another(folder), fxhost::HostError);
        writing.discard();
    }
    // A frame file the record does not name yet may be the other render's, just written:
    // the folder is refused as in use, not as holding someone else's frames.
    {
        const fxhost::FolderLock writing(folder);
        writeText(folder + "/frame_0004.partial.png", "being written");
        const fxtest::ProgramRun run = render(folder, 1);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("another ffgl_host render is writing there"), std::string::npos) << run.output;
        fs::remove(folder + "/frame_0004.partial.png");
    }
    // Once the other render is done, the folder is free again.
    const fxtest::ProgramRun run = render(folder, 3);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(folder + "/frame_0003.png"));
}

// A partial name is where the host writes a file before giving it its final name; a link
// found there (planted in a shared folder, say) is replaced, never written through, so
// the file it points to comes through unchanged.
TEST_F(FrameFolderTest, ALinkAtAPartialNameIsNotWrittenThrough) {
    const std::string frame = fxhost::frameFileName(0);
    const struct {
        const char* name;
        std::string link;  // in the folder
    } cases[] = {
        {"the record's partial file", std::string(fxhost::FrameRecord::kFileName) + ".partial"},
        {"a frame's partial file", fxhost::partialPathFor(fxhost::partialPathFor(frame))},
        {"the contact sheet's partial file", "sheet.partial.png"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = scratch_ / ("linked" + std::to_string(n)), target = scratch_ / ("target" + std::to_string(n++));
        fs::create_directories(folder);
        writeText(target, "the user's file");
        fs::create_symlink(target, folder + "/" + c.link);
        const fxtest::ProgramRun run = render(folder, 2, {"--contact-sheet", folder + "/sheet.png"});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(fileText(target) == "the user's file") << "the linked file was written: " << fileText(target).size()
                                                            << " bytes";
        EXPECT_TRUE(fs::exists(folder + "/frame_0002.png"));
        EXPECT_TRUE(fs::exists(folder + "/sheet.png"));
    }
}

// A frame file that appears in the folder while the host renders (someone's export into
// the same folder) is not the host's to replace when its frames take their final names:
// the render fails, the file stays as it is and the render's own frames go.
TEST_F(FrameFolderTest, AFrameFileAddedDuringTheRenderIsNotReplaced) {
    const std::string folder = scratch_ / "added";
    fxhost::PngFrameSink sink(folder);
    fxhost::Image picture(4, 2);
    for (int i = 0; i < 3; ++i) sink.add(picture, picture, i / 30.0);
    writeText(folder + "/frame_0002.png", "exported meanwhile");
    try {
        sink.finish(true);
        ADD_FAILURE() << "finish() replaced the file";
    } catch (const fxhost::HostError& e) {
        EXPECT_NE(std::string(e.what()).find("holds frame files ffgl_host did not write (frame_0002.png)"),
                  std::string::npos)
            << e.what();
        sink.discard();
    }
    EXPECT_EQ(fileText(folder + "/frame_0002.png"), "exported meanwhile");
    EXPECT_EQ(names(folderContents(folder)),
              (std::vector<std::string>{fxhost::FrameRecord::kFileName, "frame_0002.png"}));
}

}  // namespace
