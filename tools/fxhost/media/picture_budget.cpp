#include "fxhost/media/picture_budget.h"

namespace fxhost {

std::string pictureTooLargeText(long long width, long long height) {
    return "a picture of " + std::to_string(width) + "x" + std::to_string(height) + " is larger than the host takes (at most " +
           std::to_string(kMaxPicturePixels) + " pixels, as " + std::to_string(kMaxPictureWidth) + "x" +
           std::to_string(kMaxPictureHeight) + ")";
}

}  // namespace fxhost
