#include "ffgl/input_record.h"

#include "ffgl/texture_info.h"

namespace ffglex {

const FFGLTextureStruct* usableInput(const ProcessOpenGLStruct& frame) {
    if (frame.numInputTextures < 1 || !frame.inputTextures) return nullptr;
    const FFGLTextureStruct* input = frame.inputTextures[0];
    if (!input || input->Handle == 0 || input->Width == 0 || input->Height == 0 ||
        input->HardwareWidth < input->Width || input->HardwareHeight < input->Height)
        return nullptr;
    const TextureSize real = texture2DSize(input->Handle);
    const bool holdsRecord = input->HardwareWidth <= static_cast<uint32_t>(real.width) &&
                             input->HardwareHeight <= static_cast<uint32_t>(real.height);
    return holdsRecord ? input : nullptr;
}

UvExtent maxUVFor(const FFGLTextureStruct& input) {
    return {static_cast<float>(input.Width) / static_cast<float>(input.HardwareWidth),
            static_cast<float>(input.Height) / static_cast<float>(input.HardwareHeight)};
}

}  // namespace ffglex
