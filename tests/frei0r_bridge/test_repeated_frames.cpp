// A frame handed over again in a shared group: a copy of the frame drawn last, at its time,
// with its picture and parameter values, gets that draw's result from any member; anything
// else draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frei0r/repeated_frames.h"

namespace {

using fxbridge::RepeatedFrames;

// The drawn result differs from the picture in every pixel, so handing back the input instead of
// the result would show.
constexpr std::size_t kPixels = 6;
const std::vector<std::uint32_t> kPicture(kPixels, 0x11223344u), kDrawn(kPixels, 0xff0000ffu);
const RepeatedFrames::Parameters kValues{{0, 0.5f}, {3, 1.0f}};

// The frame points at `values` and `picture` without copying them, so both must outlive it; pass
// named objects, not temporaries.
RepeatedFrames::Frame frame(double time, const std::vector<std::uint32_t>& picture,
                            const RepeatedFrames::Parameters& values = kValues) {
    return {time, &values, picture.data(), picture.size()};
}

TEST(Frei0rRepeatedFrames, OnlyACopyOfTheLastFrameIsReused) {
    std::vector<std::uint32_t> otherPicture = kPicture;
    // The change is the lowest bit of the last pixel (0x11223344 becomes 0x11223345), so a
    // comparison that stops early or samples the picture would miss it.
    otherPicture[kPixels - 1] ^= 1;  // one channel of one pixel
    const RepeatedFrames::Parameters otherValue{{0, 0.5f}, {3, 0.999f}}, fewerValues{{0, 0.5f}};
    const struct {
        const char* name;
        RepeatedFrames::Frame frame;
        bool reused;
    } cases[] = {
        {"the same time, picture and values", frame(1.2, kPicture), true},
        {"another time", frame(1.2 + 1e-9, kPicture), false},
        {"another picture", frame(1.2, otherPicture), false},
        {"another value (an editor's change on a paused frame)", frame(1.2, kPicture, otherValue), false},
        {"a value fewer", frame(1.2, kPicture, fewerValues), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case keeps one case's frame from answering the next.
        RepeatedFrames repeated;
        repeated.keep(0, 2, frame(1.2, kPicture), kDrawn.data());
        std::vector<std::uint32_t> out(kPixels, 0);
        EXPECT_EQ(repeated.reuse(0, c.frame, out.data()), c.reused);
        EXPECT_EQ(out, c.reused ? kDrawn : std::vector<std::uint32_t>(kPixels, 0)) << "out is left alone otherwise";
    }
}

TEST(Frei0rRepeatedFrames, NothingIsKeptForAGroupOfOneOrAnotherGroup) {
    std::vector<std::uint32_t> out(kPixels, 0);
    // The pixels have the same value as in `kPicture`, so only the count, 5 against 6, tells the
    // two apart.
    const std::vector<std::uint32_t> smaller(kPixels - 1, kPicture[0]);
    RepeatedFrames repeated;
    repeated.keep(0, 1, frame(1.2, kPicture), kDrawn.data());
    EXPECT_FALSE(repeated.reuse(0, frame(1.2, kPicture), out.data())) << "a group of one";

    repeated.keep(0, 2, frame(1.2, kPicture), kDrawn.data());
    EXPECT_FALSE(repeated.reuse(1, frame(1.2, kPicture), out.data())) << "another group";
    EXPECT_FALSE(repeated.reuse(0, frame(1.2, smaller), out.data())) << "another size";
    // Group 0 still holds the frame kept at size two; this call with size one must drop it, not
    // just skip keeping.
    repeated.keep(0, 1, frame(1.2, kPicture), kDrawn.data());
    EXPECT_FALSE(repeated.reuse(0, frame(1.2, kPicture), out.data())) << "the group shrank to one";

    // The frame is kept again first, otherwise `reuse` would return false even if `forget` did
    // nothing.
    repeated.keep(0, 2, frame(1.2, kPicture), kDrawn.data());
    repeated.forget(0);
    EXPECT_FALSE(repeated.reuse(0, frame(1.2, kPicture), out.data())) << "a group gone";
}

}  // namespace
