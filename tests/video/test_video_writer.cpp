// The host's video files read back with libavformat: codec, size, frame rate, frame
// count, pixels and alpha; the partial file while writing, after a kill, and on success.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fxhost/media/video_reader.h"
#include "fxhost/media/video_writer.h"
#include "support/scratch_folder.h"
#include "video/clip_maker.h"
#include "video/read_back.h"

namespace {

using fxhost::Image;
namespace fs = std::filesystem;

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Kind {
    const char* file;
    AVCodecID codec;
    AVPixelFormat pixelFormat;
    bool alpha;
    int tolerance;  // H.264 at CRF 18 on flat colours; QuickTime Animation is lossless
};
const Kind kKinds[] = {
    {"clip.mp4", AV_CODEC_ID_H264, AV_PIX_FMT_YUV420P, false, 6},
    {"clip.mov", AV_CODEC_ID_QTRLE, AV_PIX_FMT_ARGB, true, 0},
};

TEST(VideoWriter, FilesReadBackWithTheirFramesSizeRateAndAlpha) {
    const fxtest::ScratchFolder folder("fxhost_video_writer");
    constexpr int kFrames = 6, kW = 32, kH = 24;
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.file);
        const std::string path = folder / kind.file;
        {
            fxhost::VideoWriter writer(path, kW, kH, {25, 1});
            EXPECT_EQ(writer.keepsAlpha(), kind.alpha);
            for (int i = 0; i < kFrames; ++i) writer.write(fxtest::quadrants(kW, kH, i, 128), i / 25.0);
            EXPECT_TRUE(fs::exists(writer.partialPath())) << "grows under the partial name";
            writer.finish();
        }
        EXPECT_FALSE(fs::exists(fxhost::partialPathFor(path)));
        const fxtest::StreamFacts facts = fxtest::streamFacts(path);
        EXPECT_EQ(facts.codec, kind.codec);
        EXPECT_EQ(facts.pixelFormat, kind.pixelFormat);
        EXPECT_EQ(facts.width, kW);
        EXPECT_EQ(facts.height, kH);
        EXPECT_NEAR(facts.frameRate, 25.0, 0.01);
        EXPECT_EQ(facts.packets, kFrames);
        EXPECT_EQ(facts.declaredFrames, kFrames) << "an ordinary file, indexed";

        const std::vector<Image> pictures = fxtest::readStraight(path);
        ASSERT_EQ(pictures.size(), static_cast<size_t>(kFrames));
        for (int i = 0; i < kFrames; ++i) {
            Image expected = fxtest::quadrants(kW, kH, i, 128);
            for (const auto& [x, y] : {std::pair{8, 6}, {24, 6}, {8, 18}, {24, 18}}) {
                const int alpha = kind.alpha ? expected.pixel(x, y)[3] : 255;
                EXPECT_EQ(pictures[i].pixel(x, y)[3], alpha) << i << " at " << x << "," << y;
                if (alpha == 0) continue;  // no colour to keep
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(pictures[i].pixel(x, y)[c], expected.pixel(x, y)[c], kind.tolerance)
                        << i << " at " << x << "," << y;
            }
        }
    }
}

// A render killed after three frames (the child ends without closing anything, as under
// SIGKILL) leaves those frames playable under the partial name and the older file intact.
TEST(VideoWriter, FramesKeepTheirOwnTimes) {
    // Variable rate: a jump of two seconds in six frames, whose mean rate is no help.
    const double times[] = {0, 0.04, 0.08, 2.12, 2.16, 2.20};
    // The nominal rate the writer is told: the clip's steady gaps, and the mean rate
    // FFmpeg reads from such a clip (6 frames in 2.24 s), whose frame is longer than a gap.
    const fxhost::FrameRate nominalRates[] = {{25, 1}, {75, 28}};
    for (const fxhost::FrameRate& nominal : nominalRates)
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(std::string(kind.file) + " at nominal " + std::to_string(nominal.num) + "/" + std::to_string(nominal.den));
        const fxtest::ScratchFolder files(std::string("fxhost_video_writer_vfr_") + std::to_string(nominal.num));
        const std::string path = files / kind.file;
        fxhost::VideoWriter writer(path, 32, 24, nominal);
        for (int i = 0; i < 6; ++i) writer.write(fxtest::quadrants(32, 24, i), times[i]);
        const std::string growing = files / "growing" + std::string(kind.file);
        fs::copy_file(writer.partialPath(), growing);
        writer.finish();
        // The growing file (one fragment a frame) and the finished one alike.
        for (const std::string& file : {growing, path}) {
            SCOPED_TRACE(file);
            fxhost::VideoReader reader = fxhost::VideoReader::openFile(file);
            for (double expected : times) {
                const std::optional<fxhost::VideoFrame> frame = reader.next();
                ASSERT_TRUE(frame);
                EXPECT_NEAR(frame->seconds, expected, 1e-4);
            }
            EXPECT_FALSE(reader.next());
        }
        // In the finished file each frame lasts until the next, the last one nominal frame.
        const std::vector<fxtest::PacketTime> packets = fxtest::packetTimes(path);
        ASSERT_EQ(packets.size(), 6u);
        for (size_t i = 0; i + 1 < packets.size(); ++i) EXPECT_NEAR(packets[i].length, times[i + 1] - times[i], 1e-4) << i;
        EXPECT_NEAR(packets.back().length, 1 / nominal.value(), 1e-4);
    }
}

TEST(VideoWriter, KilledRenderLeavesAPlayablePartialFileAndTheOlderFile) {
    const fxtest::ScratchFolder folder("fxhost_video_killed");
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.file);
        const std::string path = folder / kind.file;
        std::ofstream(path) << "older good file";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            fxhost::VideoWriter writer(path, 32, 24, {25, 1});
            for (int i = 0; i < 3; ++i) writer.write(fxtest::quadrants(32, 24, i), i / 25.0);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(fileText(path), "older good file");
        EXPECT_EQ(fxtest::readStraight(fxhost::partialPathFor(path)).size(), 3u);
    }
}

TEST(VideoWriter, RefusesWhatItCannotWrite) {
    const fxtest::ScratchFolder folder("fxhost_video_refused");
    const struct {
        std::string path;
        int width, height;
        const char* message;
    } cases[] = {
        {folder / "clip.avi", 32, 24, "unknown video extension (known: .mp4 .mov)"},
        {folder / "missing/clip.mp4", 32, 24, "no folder"},
        {folder / "odd.mp4", 33, 24, "needs an even width and height, not 33x24"},
    };
    for (const auto& c : cases) {
        try {
            fxhost::VideoWriter writer(c.path, c.width, c.height, {25, 1});
            ADD_FAILURE() << c.path << " was accepted";
        } catch (const fxhost::VideoError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(fxhost::partialPathFor("a/b.c/clip.mov"), "a/b.c/clip.partial.mov");
}

}  // namespace
