#include "fxhost/picture_budget.h"

#include "fxhost/gl.h"

namespace fxhost {

std::string pictureTooLargeText(long long width, long long height) {
    return "a picture of " + std::to_string(width) + "x" + std::to_string(height) + " is larger than the host takes (at most " +
           std::to_string(kMaxPicturePixels) + " pixels, as " + std::to_string(kMaxPictureWidth) + "x" +
           std::to_string(kMaxPictureHeight) + ")";
}

int maxTextureSide() {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    return side;
}

}  // namespace fxhost
