// A frame handed over again in a shared group: another member's copy of the frame drawn
// last, at its time and with its picture, gets that draw's result; anything else draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frei0r/repeated_frames.h"

namespace {

using fxbridge::RepeatedFrames;

constexpr std::size_t kPixels = 6;
const std::vector<std::uint32_t> kPicture(kPixels, 0x11223344u), kDrawn(kPixels, 0xff0000ffu);

TEST(Frei0rRepeatedFrames, OnlyAnotherMembersCopyOfTheLastFrameIsReused) {
    int a = 0, b = 0;
    std::vector<std::uint32_t> otherPicture = kPicture;
    otherPicture[kPixels - 1] ^= 1;  // one channel of one pixel
    const struct {
        const char* name;
        const void* member;
        double time;
        const std::vector<std::uint32_t>& picture;
        bool reused;
    } cases[] = {
        {"another member, same time and picture", &b, 1.2, kPicture, true},
        {"the member that drew it, again", &a, 1.2, kPicture, false},
        {"another time", &b, 1.2 + 1e-9, kPicture, false},
        {"another picture", &b, 1.2, otherPicture, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RepeatedFrames repeated;
        repeated.keep(0, 2, &a, 1.2, kPicture.data(), kDrawn.data(), kPixels);
        std::vector<std::uint32_t> out(kPixels, 0);
        EXPECT_EQ(repeated.reuse(0, c.member, c.time, c.picture.data(), out.data(), kPixels), c.reused);
        EXPECT_EQ(out, c.reused ? kDrawn : std::vector<std::uint32_t>(kPixels, 0)) << "out is left alone otherwise";
    }
}

TEST(Frei0rRepeatedFrames, NothingIsKeptForAGroupOfOneOrAnotherGroup) {
    int a = 0, b = 0;
    std::vector<std::uint32_t> out(kPixels, 0);
    RepeatedFrames repeated;
    repeated.keep(0, 1, &a, 1.2, kPicture.data(), kDrawn.data(), kPixels);
    EXPECT_FALSE(repeated.reuse(0, &b, 1.2, kPicture.data(), out.data(), kPixels)) << "a group of one";

    repeated.keep(0, 2, &a, 1.2, kPicture.data(), kDrawn.data(), kPixels);
    EXPECT_FALSE(repeated.reuse(1, &b, 1.2, kPicture.data(), out.data(), kPixels)) << "another group";
    EXPECT_FALSE(repeated.reuse(0, &b, 1.2, kPicture.data(), out.data(), kPixels - 1)) << "another size";
    repeated.keep(0, 1, &a, 1.2, kPicture.data(), kDrawn.data(), kPixels);
    EXPECT_FALSE(repeated.reuse(0, &b, 1.2, kPicture.data(), out.data(), kPixels)) << "the group shrank to one";

    repeated.keep(0, 2, &a, 1.2, kPicture.data(), kDrawn.data(), kPixels);
    repeated.forget(0);
    EXPECT_FALSE(repeated.reuse(0, &b, 1.2, kPicture.data(), out.data(), kPixels)) << "a group gone";
}

}  // namespace
