// PNG files in and out, and folders of them as input frames.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>

#include "fxhost/frame_source.h"
#include "fxhost/host_error.h"
#include "fxhost/png_io.h"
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

}  // namespace
