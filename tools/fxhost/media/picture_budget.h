// The largest picture the host takes in or renders: beyond it a tiny file that declares a
// huge picture would cost gigabytes before its first frame. 8K UHD fits.
#pragma once

#include <string>

namespace fxhost {

constexpr long long kMaxPictureWidth = 7680, kMaxPictureHeight = 4320;
constexpr long long kMaxPicturePixels = kMaxPictureWidth * kMaxPictureHeight;

inline bool withinPictureBudget(long long width, long long height) {
    return width > 0 && height > 0 && width * height <= kMaxPicturePixels;
}

// "a picture of 16000x16000 is larger than the host takes (at most 33177600 pixels, as 7680x4320)"
std::string pictureTooLargeText(long long width, long long height);

}  // namespace fxhost
