// PNG files in and out, and folders of them as input frames.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>

#include "fxhost/clip/frame_source.h"
#include "fxhost/host_error.h"
#include "fxhost/media/png_io.h"
#include "support/png_rows.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using fxhost::Image;

class PngTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return scratch_ / name; }

    fxtest::ScratchFolder scratch_{"fxhost_png"};
    const fs::path& folder_ = scratch_.path();
};

// A 3x2 picture: the top row red, green, blue; the bottom row half-transparent white,
// fully transparent, opaque grey.
Image smallPicture() {
    Image image(3, 2);
    const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                   255, 255, 255, 128, 0, 0, 0, 0, 90, 90, 90, 255};
    image.rgba.assign(std::begin(pixels), std::end(pixels));
    return image;
}

void writeRgbPng(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = PNG_FORMAT_RGB;
    ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr));
}

TEST_F(PngTest, RoundTripKeepsPixelsAndRowOrder) {
    const Image picture = smallPicture();
    fxhost::writePng(path("a.png"), picture);
    const Image back = fxhost::readPng(path("a.png"));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, picture.rgba);
    // Top row first: the first pixel read is the red one.
    EXPECT_EQ(back.pixel(0, 0)[0], 255);
    EXPECT_EQ(back.pixel(0, 1)[3], 128);
}

TEST_F(PngTest, RgbFileReadsOpaque) {
    writeRgbPng(path("rgb.png"), {10, 20, 30, 40, 50, 60}, 2, 1);
    const Image image = fxhost::readPng(path("rgb.png"));
    const std::vector<std::uint8_t> expected = {10, 20, 30, 255, 40, 50, 60, 255};
    EXPECT_EQ(image.rgba, expected);
}

// Every colour type and bit depth reads as the same RGBA8 values FFmpeg gives a video
// input: 16-bit values rounded from 65535 to 255, no gamma applied.
TEST_F(PngTest, EveryKindReadsExactly) {
    const struct {
        const char* name;
        fxtest::PngLayout layout;
        std::vector<png_byte> pixel;
        std::vector<std::uint8_t> rgba;
    } cases[] = {
        {"grey 1 bit", {1, 1, PNG_COLOR_TYPE_GRAY, 1}, {0x80}, {255, 255, 255, 255}},
        {"grey 8", {1, 1, PNG_COLOR_TYPE_GRAY, 8}, {77}, {77, 77, 77, 255}},
        {"grey 16", {1, 1, PNG_COLOR_TYPE_GRAY, 16}, {121, 121}, {121, 121, 121, 255}},
        {"grey-alpha 8", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8}, {77, 128}, {77, 77, 77, 128}},
        {"palette with opacity", {1, 1, PNG_COLOR_TYPE_PALETTE, 8, {{0, 0, 0}, {10, 20, 30}}, {255, 64}}, {1},
         {10, 20, 30, 64}},
        {"RGB 16", {1, 1, PNG_COLOR_TYPE_RGB, 16}, {25, 25, 121, 121, 200, 200}, {25, 121, 200, 255}},
        {"RGBA 16", {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16}, {25, 25, 121, 121, 200, 200, 128, 128}, {25, 121, 200, 128}},
        {"RGB 16, not a multiple of 257", {1, 1, PNG_COLOR_TYPE_RGB, 16}, {0, 128, 0xFF, 0x7F, 0x80, 0x80},
         {0, 255, 128, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fxtest::writePngRows(path("kind.png"), c.layout, c.pixel));
        EXPECT_EQ(fxhost::readPng(path("kind.png")).rgba, c.rgba);
    }
}

TEST_F(PngTest, UnreadableFilesThrowWithTheirPath) {
    std::ofstream(path("text.png")) << "not a picture";
    for (const std::string& file : {path("missing.png"), path("text.png")}) {
        try {
            fxhost::readPng(file);
            ADD_FAILURE() << "no error for " << file;
        } catch (const fxhost::HostError& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(fxhost::writePng(path("no/such/folder/x.png"), smallPicture()), fxhost::HostError);
}

TEST_F(PngTest, FolderGivesFilesInNameOrderPremultipliedAndLoops) {
    Image second = smallPicture();
    fxhost::writePng(path("b_002.png"), second);
    writeRgbPng(path("a_001.png"), {200, 100, 50}, 1, 1);
    std::ofstream(path("notes.txt")) << "ignored";

    fxhost::PngFolder folder(folder_.string());
    ASSERT_EQ(folder.length(), 2);
    EXPECT_EQ(folder.frame(0).rgba, (std::vector<std::uint8_t>{200, 100, 50, 255}));
    const Image frame = folder.frame(1);
    // Half-transparent white premultiplies to 128; transparent stays zero.
    EXPECT_EQ(frame.pixel(0, 1)[0], 128);
    EXPECT_EQ(frame.pixel(0, 1)[3], 128);
    EXPECT_EQ(frame.pixel(1, 1)[0], 0);
    EXPECT_EQ(folder.frame(2).rgba, folder.frame(0).rgba);
}

TEST_F(PngTest, FolderErrors) {
    EXPECT_THROW(fxhost::PngFolder(path("missing")), fxhost::HostError);
    EXPECT_THROW(fxhost::PngFolder(folder_.string()), fxhost::HostError) << "a folder with no PNG";
    std::ofstream(path("broken.png")) << "not a picture";
    fxhost::PngFolder folder(folder_.string());
    EXPECT_THROW(folder.frame(0), fxhost::HostError);
}

TEST(AlphaConversion, PremultiplyAndBack) {
    Image image(3, 1);
    image.rgba = {255, 128, 0, 128, 200, 200, 200, 0, 10, 20, 30, 255};
    fxhost::premultiplyAlpha(image);
    EXPECT_EQ(image.rgba, (std::vector<std::uint8_t>{128, 64, 0, 128, 0, 0, 0, 0, 10, 20, 30, 255}));
    fxhost::unpremultiplyAlpha(image);
    EXPECT_EQ(image.rgba, (std::vector<std::uint8_t>{255, 128, 0, 128, 0, 0, 0, 0, 10, 20, 30, 255}));
}

// One channel of a grey picture, row by row (the other channels hold the same).
std::vector<int> greys(const Image& image) {
    std::vector<int> values;
    for (size_t i = 0; i < image.rgba.size(); i += 4) values.push_back(image.rgba[i]);
    return values;
}

// Opaque, so premultiplying leaves it as it is.
Image greyPicture(int width, int height, const std::vector<std::uint8_t>& values) {
    Image image(width, height);
    for (size_t i = 0; i < values.size(); ++i) {
        for (int c = 0; c < 3; ++c) image.rgba[i * 4 + c] = values[i];
        image.rgba[i * 4 + 3] = 255;
    }
    return image;
}

// Shrinking averages the box each new pixel covers; growing blends neighbours linearly
// (worked out by hand: the new pixel centres fall at 1/4 and 3/4 between old ones).
TEST(ImageScale, ShrinkAveragesGrowBlends) {
    const Image four = greyPicture(4, 2, {0, 100, 200, 40, 20, 60, 100, 0});
    EXPECT_EQ(greys(fxhost::scaledImage(four, 2, 1)), (std::vector<int>{45, 85}));
    EXPECT_EQ(greys(fxhost::scaledImage(four, 1, 1)), (std::vector<int>{65}));
    const Image two = greyPicture(2, 1, {0, 200});
    EXPECT_EQ(greys(fxhost::scaledImage(two, 4, 1)), (std::vector<int>{0, 50, 150, 200}));
    EXPECT_EQ(fxhost::scaledImage(four, 4, 2).rgba, four.rgba);
}

TEST_F(PngTest, FolderScalesEveryFileToOneSize) {
    fxhost::writePng(path("a.png"), greyPicture(4, 2, {0, 100, 200, 40, 20, 60, 100, 0}));
    fxhost::writePng(path("b.png"), greyPicture(1, 1, {90}));
    fxhost::PngFolder folder(folder_.string());
    folder.scaleTo(2, 1);
    EXPECT_EQ(greys(folder.frame(0)), (std::vector<int>{45, 85}));
    EXPECT_EQ(greys(folder.frame(1)), (std::vector<int>{90, 90}));
}

}  // namespace
