// The built-in performer clip: deterministic, premultiplied, a figure on a transparent
// background, moving from frame to frame.
#include <gtest/gtest.h>

#include <set>

#include "fxhost/clip/frame_source.h"
#include "fxhost/clip/sample_clip.h"

namespace {

using fxhost::Image;
using fxhost::performerFrame;

int differingPixels(const Image& a, const Image& b) {
    int count = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        for (size_t c = 0; c < 4; ++c)
            if (a.rgba[i + c] != b.rgba[i + c]) {
                ++count;
                break;
            }
    return count;
}

TEST(SampleClip, SameFrameTwiceIsTheSamePicture) {
    const Image a = performerFrame(96, 54, 7);
    const Image b = performerFrame(96, 54, 7);
    ASSERT_EQ(a.width, 96);
    ASSERT_EQ(a.height, 54);
    EXPECT_EQ(a.rgba, b.rgba);
}

TEST(SampleClip, FigureIsOpaqueOnATransparentBackground) {
    const Image f = performerFrame(96, 54, 0);
    // The frame's border is background.
    for (int x = 0; x < f.width; ++x) {
        EXPECT_EQ(f.pixel(x, 0)[3], 0) << "top row, x " << x;
    }
    for (int y = 0; y < f.height; ++y) {
        EXPECT_EQ(f.pixel(0, y)[3], 0) << "left column, y " << y;
        EXPECT_EQ(f.pixel(f.width - 1, y)[3], 0) << "right column, y " << y;
    }
    // The torso, at the middle of the picture, is opaque; the head, higher up, too.
    EXPECT_EQ(f.pixel(48, 27)[3], 255);
    EXPECT_EQ(f.pixel(48, 10)[3], 255);

    int transparent = 0, opaque = 0, edge = 0;
    for (size_t i = 0; i < f.rgba.size(); i += 4) {
        const int a = f.rgba[i + 3];
        (a == 0 ? transparent : a == 255 ? opaque : edge)++;
        for (size_t c = 0; c < 3; ++c) ASSERT_LE(f.rgba[i + c], a) << "not premultiplied at byte " << i;
    }
    const int pixels = f.width * f.height;
    EXPECT_GT(transparent, pixels / 2);
    EXPECT_GT(opaque, pixels / 20);
    EXPECT_GT(edge, 20) << "edges should be anti-aliased";
}

TEST(SampleClip, FigureHasTextureInItsLuma) {
    const Image f = performerFrame(192, 108, 0);
    std::set<int> greens;  // along the torso's centre line, where only the shirt is
    for (int y = 40; y < 70; ++y) greens.insert(f.pixel(96, y)[1]);
    EXPECT_GE(greens.size(), 5u);
}

TEST(SampleClip, FigureMovesBetweenFrames) {
    const Image f0 = performerFrame(96, 54, 0);
    const Image f1 = performerFrame(96, 54, 1);
    const Image f9 = performerFrame(96, 54, 9);
    EXPECT_GT(differingPixels(f0, f1), 10);
    EXPECT_GT(differingPixels(f0, f9), 96 * 54 / 50);
    // One full cycle later the pose repeats.
    EXPECT_EQ(f0.rgba, performerFrame(96, 54, fxhost::kPerformerCycleFrames).rgba);
}

TEST(SampleClip, AnySizeWorks) {
    for (const auto& [w, h] : {std::pair{1, 1}, {7, 5}, {33, 200}, {640, 360}}) {
        const Image f = performerFrame(w, h, 3);
        EXPECT_EQ(f.rgba.size(), static_cast<size_t>(w) * h * 4);
    }
}

TEST(SampleClip, PerformerClipSourceIsEndless) {
    fxhost::PerformerClip clip(32, 18);
    EXPECT_EQ(clip.length(), 0);
    EXPECT_EQ(clip.frame(1000).rgba, performerFrame(32, 18, 1000).rgba);
}

}  // namespace
