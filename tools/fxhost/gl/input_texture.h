// The host's input texture: an RGBA8 picture uploaded as a 2D texture, optionally inside a
// larger allocation (the picture in the lower-left corner, padding above and to the right)
// so that a plug-in must honour Width/Height versus HardwareWidth/HardwareHeight.
#pragma once

#include <memory>

#include "ffgl/abi.h"
#include "fxhost/gl/objects.h"
#include "fxhost/media/image.h"

namespace fxhost {

class InputTexture {
public:
    // Opaque magenta in the padding: any of it in the output shows a plug-in reading
    // outside the picture.
    static constexpr std::uint8_t kPadding[4] = {255, 0, 255, 255};

    // Uploads a premultiplied picture (top row first); (re)allocates the texture when
    // the picture size or padding changes. `padding` texels are added to both sides.
    void upload(const Image& picture, int padding = 0);

    // The record handed to PROCESS_OPENGL.
    const FFGLTextureStruct& record() const { return record_; }
    bool empty() const { return !texture_; }

private:
    std::unique_ptr<GlTexture> texture_;
    FFGLTextureStruct record_{};
};

}  // namespace fxhost
