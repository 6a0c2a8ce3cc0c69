// ffgl_host with video files: bad input and output give one clear error naming the file
// and a non-zero exit; a clip goes through the pass-through test plug-in into .mp4 and
// .mov unchanged (within each codec's tolerance), and through the effect itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fxhost/media/video_writer.h"
#include "fxhost/media/whole_file.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "video/clip_maker.h"
#include "video/read_back.h"

namespace {

namespace fs = std::filesystem;
using fxhost::Image;

const std::string kTestPlugin = (fs::path(FX_HOST_PATH).parent_path() / "fxhost_test_plugin.so").string();
constexpr int kW = 32, kH = 24, kFrames = 5;

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Overwrites the `nth` (0-based) occurrence of `pattern` with `replacement` (same length).
void patchFile(const std::string& path, const std::string& pattern, const std::string& replacement, int nth) {
    std::string bytes = fileText(path);
    size_t at = bytes.find(pattern);
    for (int i = 0; i < nth && at != std::string::npos; ++i) at = bytes.find(pattern, at + 1);
    ASSERT_NE(at, std::string::npos) << pattern;
    bytes.replace(at, replacement.size(), replacement);
    writeText(path, bytes);
}

// A valid WAV file holding 100 silent 16-bit samples: a container with no video.
std::string silentWav() {
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const std::string samples(200, '\0');
    return "RIFF" + u32(36 + 200) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(16000) + u16(2) +
           u16(16) + "data" + u32(200) + samples;
}

class VideoHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < kFrames; ++i) pictures_.push_back(fxtest::quadrants(kW, kH, i, 128));
        fxtest::makeClip(clip_, {"mov", "png", AV_PIX_FMT_RGBA}, pictures_, fxtest::counting(kFrames));
    }
    fxtest::ProgramRun run(const std::string& plugin, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--plugin", plugin});
        return fxtest::runProgram(FX_HOST_PATH, arguments);
    }

    fxtest::ScratchFolder folder_{"fxhost_video_host"};
    std::string clip_ = folder_ / "clip.mov";
    std::vector<Image> pictures_;
};

// A video grows under partial names before it takes its final one; a link found at one
// of them (planted in a shared folder, say) is replaced, never written through.
TEST_F(VideoHostTest, ALinkAtAVideosPartialNameIsNotWrittenThrough) {
    const std::string output = folder_ / "linked.mp4";
    const std::string partial = fxhost::partialPathFor(output);
    for (const std::string& link : {partial, partial + ".index"}) {
        SCOPED_TRACE(link);
        const std::string target = folder_ / "target.txt";
        writeText(target, "the user's file");
        fs::remove(partial), fs::remove(partial + ".index");
        fs::create_symlink(target, link);
        const fxtest::ProgramRun result = run(kTestPlugin, {"--input", clip_, "--output", output});
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_TRUE(fileText(target) == "the user's file")
            << "the linked file was written: " << fileText(target).size() << " bytes";
        EXPECT_EQ(fxtest::readStraight(output).size(), static_cast<size_t>(kFrames));
    }
}

TEST_F(VideoHostTest, BadInputAndOutputGiveAClearError) {
    const std::string notVideo = folder_ / "notes.mp4", wav = folder_ / "tone.wav";
    const std::string unknownCodec = folder_ / "unknown.mov", broken = folder_ / "broken.mov";
    writeText(notVideo, "just some text");
    writeText(wav, silentWav());
    fs::copy_file(clip_, unknownCodec);
    patchFile(unknownCodec, "png ", "zzzz", 0);
    fs::copy_file(clip_, broken);
    patchFile(broken, "\x89PNG", "\x89PNX", 2);  // the third picture

    const std::string out = folder_ / "out.mov";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string message;
    } cases[] = {
        {"missing file", {"--input", folder_ / "none.mp4"}, 1,
         "cannot open '" + folder_ / "none.mp4" + "': No such file or directory"},
        {"not a video", {"--input", notVideo}, 1, "cannot open '" + notVideo + "': Invalid data"},
        {"no video stream", {"--input", wav}, 1, "'" + wav + "' has no video stream"},
        {"no decoder", {"--input", unknownCodec}, 1, "'" + unknownCodec + "': no decoder for its unknown ('zzzz')"},
        {"broken in the middle", {"--input", broken, "--output", out}, 1,
         "'" + broken + "' is broken after 2 frames (0.04 s): Invalid data"},
        {"start past the end", {"--input", clip_, "--start", "10"}, 1, "'" + clip_ + "' gave no frame"},
        {"output in a missing folder", {"--input", clip_, "--output", folder_ / "none/out.mp4"}, 1,
         "cannot write '" + folder_ / "none/out.mp4" + "': no folder"},
        {"odd size for H.264", {"--input", clip_, "--size", "33x24", "--output", folder_ / "odd.mp4"}, 2,
         "--output '" + folder_ / "odd.mp4" + "': libx264 needs an even width and height, not 33x24"},
        {"unknown extension", {"--input", clip_, "--output", folder_ / "out.avi"}, 2,
         "--output: '" + folder_ / "out.avi" + "' has an unknown extension (known: .mp4 .mov)"},
        {"start without input", {"--start", "1"}, 2, "--start needs --input"},
        {"input and input folder", {"--input", clip_, "--input-dir", folder_.path().string()}, 2,
         "--input and --input-dir exclude each other"},
        {"unknown background", {"--background", "white"}, 2, "--background: 'white' is not black|checker|input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fxtest::ProgramRun r = run(kTestPlugin, c.arguments);
        ASSERT_TRUE(r.exited) << "crashed: " << r.output;
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find("ffgl_host: error: " + c.message), std::string::npos) << r.output;
    }
    // The broken clip's two good frames are kept under the partial name; no final file.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(fxtest::readStraight(fxhost::partialPathFor(out)).size(), 2u);
}

TEST_F(VideoHostTest, ClipPassesUnchangedIntoMp4AndMov) {
    const std::string mp4 = folder_ / "out.mp4", mov = folder_ / "out.mov", sheet = folder_ / "sheet.png";
    const fxtest::ProgramRun r =
        run(kTestPlugin, {"--input", clip_, "--output", mp4, "--output", mov, "--contact-sheet", sheet});
    ASSERT_TRUE(r.exited);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("rendered 5 frames"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(mp4 + " (5 frames)"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(sheet));
    EXPECT_FALSE(fs::exists(fxhost::partialPathFor(mp4)));
    EXPECT_FALSE(fs::exists(folder_ / "frame_0001.png")) << "no PNG frames without --out";

    for (const std::string& path : {mp4, mov}) {
        const fxtest::StreamFacts facts = fxtest::streamFacts(path);
        EXPECT_EQ(facts.packets, kFrames) << path;
        EXPECT_EQ(facts.width, kW) << path;
        EXPECT_EQ(facts.height, kH) << path;
        EXPECT_NEAR(facts.frameRate, 25.0, 0.01) << path;
    }
    // The .mov keeps straight alpha (premultiplied on the way: +-2); the .mp4 shows the
    // premultiplied colours over black.
    const std::vector<Image> movFrames = fxtest::readStraight(mov), mp4Frames = fxtest::readStraight(mp4);
    ASSERT_EQ(movFrames.size(), static_cast<size_t>(kFrames));
    ASSERT_EQ(mp4Frames.size(), static_cast<size_t>(kFrames));
    for (int i = 0; i < kFrames; ++i)
        for (const auto& [x, y] : {std::pair{8, 6}, {24, 6}, {8, 18}, {24, 18}}) {
            SCOPED_TRACE(std::to_string(i) + " at " + std::to_string(x) + "," + std::to_string(y));
            const std::uint8_t* in = pictures_[i].pixel(x, y);
            EXPECT_EQ(movFrames[i].pixel(x, y)[3], in[3]);
            for (int c = 0; c < 3; ++c) {
                if (in[3] > 0) {
                    EXPECT_NEAR(movFrames[i].pixel(x, y)[c], in[c], 2);
                }
                EXPECT_NEAR(mp4Frames[i].pixel(x, y)[c], in[c] * in[3] / 255.0, 6);
            }
        }
}

TEST_F(VideoHostTest, StartFramesAndSizePickAStretch) {
    const std::string mov = folder_ / "part.mov";
    const fxtest::ProgramRun r =
        run(kTestPlugin, {"--input", clip_, "--start", "0.08", "--frames", "2", "--size", "16x12", "--output", mov});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<Image> frames = fxtest::readStraight(mov);
    ASSERT_EQ(frames.size(), 2u);
    ASSERT_EQ(frames[0].width, 16);
    // Frame 2 of the clip, halved: its top-left quadrant's colour.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(frames[0].pixel(4, 3)[c], pictures_[2].pixel(8, 6)[c], 2);
}

TEST_F(VideoHostTest, EffectRendersAClipWithAlpha) {
    const std::string mov = folder_ / "effect.mov";
    const fxtest::ProgramRun r =
        run(FX_PLUGIN_PATH, {"--input", clip_, "--size", "64x48", "--frames", "4", "--output", mov});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<Image> frames = fxtest::readStraight(mov);
    ASSERT_EQ(frames.size(), 4u);
    ASSERT_EQ(frames[3].width, 64);
    int seeThrough = 0, covered = 0;
    for (size_t i = 3; i < frames[3].rgba.size(); i += 4) {
        seeThrough += frames[3].rgba[i] < 255;
        covered += frames[3].rgba[i] > 0;
    }
    EXPECT_GT(seeThrough, 0) << "alpha reaches the file";
    EXPECT_GT(covered, 0);
}

}  // namespace
