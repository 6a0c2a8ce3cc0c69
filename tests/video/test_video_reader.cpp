// Decoding clips made here from known pictures: frame count, timestamps (constant and
// variable rate), alpha, pixels within each codec's tolerance, the start time and scaling.
#include <gtest/gtest.h>

#include <cmath>

#include "fxhost/media/video_reader.h"
#include "support/scratch_folder.h"
#include "video/clip_maker.h"

namespace {

using fxhost::Image;

std::vector<fxhost::VideoFrame> readAll(fxhost::VideoReader& reader) {
    std::vector<fxhost::VideoFrame> frames;
    while (auto frame = reader.next()) frames.push_back(std::move(*frame));
    return frames;
}

// The centre of each quadrant of `decoded` against `expected` (same size).
void expectQuadrantsNear(const Image& decoded, const Image& expected, int tolerance) {
    for (const auto& [fx, fy] : {std::pair{1, 1}, {3, 1}, {1, 3}, {3, 3}}) {
        const int x = fx * decoded.width / 4, y = fy * decoded.height / 4;
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(decoded.pixel(x, y)[c], expected.pixel(x, y)[c], tolerance) << "at " << x << "," << y << " channel " << c;
    }
}

Image expectedPicture(int w, int h, int index, std::uint8_t alpha, bool codecHasAlpha, bool premultiplied) {
    Image image = fxtest::quadrants(w, h, index, alpha);
    if (!codecHasAlpha)
        for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    if (premultiplied) fxhost::premultiplyAlpha(image);
    return image;
}

TEST(VideoReader, DecodesKnownFramesWithTheirTimes) {
    const struct {
        const char* name;
        const char* file;
        fxtest::ClipFormat format;
        bool alpha;
        bool premultiplied;
        int tolerance;  // lossy H.264; chroma subsampling at flat colours; lossless
    } cases[] = {
        {"H.264 in MP4", "clip.mp4", {"mp4", "libx264", AV_PIX_FMT_YUV420P}, false, true, 6},
        {"FFV1 yuva420p in Matroska", "clip.mkv", {"matroska", "ffv1", AV_PIX_FMT_YUVA420P}, true, true, 3},
        {"PNG in QuickTime, straight", "clip.mov", {"mov", "png", AV_PIX_FMT_RGBA}, true, false, 0},
    };
    const fxtest::ScratchFolder folder("fxhost_video_reader");
    constexpr int kFrames = 10, kW = 32, kH = 24;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Image> pictures;
        for (int i = 0; i < kFrames; ++i) pictures.push_back(fxtest::quadrants(kW, kH, i, 128));
        const std::string path = folder / c.file;
        fxtest::makeClip(path, c.format, pictures, fxtest::counting(kFrames));

        fxhost::VideoReaderOptions options;
        options.premultiplied = c.premultiplied;
        fxhost::VideoReader reader = fxhost::VideoReader::openFile(path, options);
        EXPECT_EQ(reader.width(), kW);
        EXPECT_EQ(reader.height(), kH);
        EXPECT_DOUBLE_EQ(reader.frameRate().value(), 25.0);
        EXPECT_EQ(reader.hasAlpha(), c.alpha);
        EXPECT_EQ(reader.estimatedFrames(), kFrames);
        const std::vector<fxhost::VideoFrame> frames = readAll(reader);
        ASSERT_EQ(frames.size(), static_cast<size_t>(kFrames));
        EXPECT_EQ(reader.framesRead(), kFrames);
        for (int i = 0; i < kFrames; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(frames[i].seconds, i / 25.0, 1e-6);
            expectQuadrantsNear(frames[i].picture, expectedPicture(kW, kH, i, 128, c.alpha, c.premultiplied),
                                c.tolerance);
        }
    }
}

TEST(VideoReader, TimesFollowAVariableRateStream) {
    const fxtest::ScratchFolder folder("fxhost_video_vfr");
    const std::string path = folder / "vfr.mkv";
    const std::vector<std::int64_t> stamps = {0, 40, 100, 180, 200};  // milliseconds
    std::vector<Image> pictures;
    for (size_t i = 0; i < stamps.size(); ++i) pictures.push_back(fxtest::quadrants(16, 16, static_cast<int>(i)));
    fxtest::makeClip(path, {"matroska", "png", AV_PIX_FMT_RGBA, {1, 1000}}, pictures, stamps);

    fxhost::VideoReader reader = fxhost::VideoReader::openFile(path);
    const std::vector<fxhost::VideoFrame> frames = readAll(reader);
    ASSERT_EQ(frames.size(), stamps.size());
    for (size_t i = 0; i < stamps.size(); ++i) {
        EXPECT_NEAR(frames[i].seconds, stamps[i] / 1000.0, 1e-9) << i;
        Image expected = pictures[i];
        fxhost::premultiplyAlpha(expected);
        EXPECT_EQ(frames[i].picture.rgba, expected.rgba) << i;  // lossless
    }
}

TEST(VideoReader, StartsLateAndScales) {
    const fxtest::ScratchFolder folder("fxhost_video_start");
    const std::string path = folder / "clip.mp4";
    std::vector<Image> pictures;
    for (int i = 0; i < 10; ++i) pictures.push_back(fxtest::quadrants(32, 24, i));
    fxtest::makeClip(path, {"mp4", "libx264", AV_PIX_FMT_YUV420P}, pictures, fxtest::counting(10));

    fxhost::VideoReaderOptions options;
    options.startSeconds = 0.2;  // frame 5; the only key frame is frame 0
    options.width = 16;
    options.height = 12;
    fxhost::VideoReader reader = fxhost::VideoReader::openFile(path, options);
    EXPECT_EQ(reader.sourceWidth(), 32);
    EXPECT_EQ(reader.estimatedFrames(), 5);
    const std::vector<fxhost::VideoFrame> frames = readAll(reader);
    ASSERT_EQ(frames.size(), 5u);
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(frames[i].seconds, (5 + i) / 25.0, 1e-6);
        ASSERT_EQ(frames[i].picture.width, 16);
        ASSERT_EQ(frames[i].picture.height, 12);
        expectQuadrantsNear(frames[i].picture, expectedPicture(16, 12, 5 + static_cast<int>(i), 255, false, true), 6);
    }
}

}  // namespace
