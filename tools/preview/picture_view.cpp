#include "preview/picture_view.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>

namespace preview {
namespace {

// Premultiplied alpha: the picture's colour plus what shows through; texels magnified as
// squares, through a sampler on the unit ImGui draws from (the textures themselves are the
// host's and the plug-in's, their own filtering untouched).
void pictureState(const ImDrawList*, const ImDrawCmd* command) {
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindSampler(0, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(command->UserCallbackData)));
}

void unbindSampler(const ImDrawList*, const ImDrawCmd*) { glBindSampler(0, 0); }

void drawChecker(ImDrawList& list, ImVec2 origin, float width, float height) {
    for (int y = 0; y < height; y += kCheckerCell) {
        for (int x = 0; x < width; x += kCheckerCell) {
            const std::uint8_t grey = checkerAt(x, y);
            list.AddRectFilled(ImVec2(origin.x + static_cast<float>(x), origin.y + static_cast<float>(y)),
                               ImVec2(origin.x + std::min(static_cast<float>(x + kCheckerCell), width),
                                      origin.y + std::min(static_cast<float>(y + kCheckerCell), height)),
                               IM_COL32(grey, grey, grey, 255));
        }
    }
}

void drawPicture(ImDrawList& list, GLuint texture, GLuint sampler, ImVec2 origin, float width, float height,
                 ImVec2 uvMax) {
    drawChecker(list, origin, width, height);
    list.AddCallback(pictureState, reinterpret_cast<void*>(static_cast<std::uintptr_t>(sampler)));
    // GL textures hold the bottom row first: flip vertically.
    list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)), origin,
                  ImVec2(origin.x + width, origin.y + height), ImVec2(0, uvMax.y), ImVec2(uvMax.x, 0));
    list.AddCallback(unbindSampler, nullptr);
    list.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

}  // namespace

PictureSampler::PictureSampler() {
    const GLuint id = sampler_.id();
    glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(id, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(id, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void windowSizeFor(int pictureWidth, int pictureHeight, bool showInput, int& width, int& height) {
    // Landscape pictures stack, portrait ones stand side by side; the area left of the panel
    // is as high as the panel needs (or the pictures at their own size) and as wide as the
    // pictures then are, so they fill it.
    const bool stacked = showInput && pictureWidth > pictureHeight;
    const int columns = showInput && !stacked ? 2 : 1, rows = stacked ? 2 : 1;
    height = std::max(pictureHeight * rows, kMinWindowHeight);
    const double scale = static_cast<double>(height) / (pictureHeight * rows);
    width = static_cast<int>(pictureWidth * columns * scale) + kPanelWidth;
}

PictureLayout layoutPictures(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight, bool showInput) {
    PictureLayout layout;
    if (pictureWidth <= 0 || pictureHeight <= 0) return layout;
    const float w = static_cast<float>(std::max(areaWidth, 1)), h = static_cast<float>(std::max(areaHeight, 1));
    const float pw = static_cast<float>(pictureWidth), ph = static_cast<float>(pictureHeight);
    const int count = showInput ? 2 : 1;
    const float besideScale = std::min(w / (pw * count), h / ph);
    const float stackedScale = std::min(w / pw, h / (ph * count));
    layout.stacked = showInput && stackedScale > besideScale;
    const float scale = layout.stacked ? stackedScale : besideScale;
    // Whole pixels, so that at scale 1 every texel lands on one pixel.
    layout.width = std::max(1, static_cast<int>(pw * scale));
    layout.height = std::max(1, static_cast<int>(ph * scale));
    layout.inputX = layout.stacked ? 0 : layout.width;
    layout.inputY = layout.stacked ? layout.height : 0;
    return layout;
}

void drawPictures(const PictureSet& pictures, int windowWidth, int windowHeight) {
    if (pictures.width <= 0 || pictures.height <= 0) return;
    const PictureLayout layout = layoutPictures(windowWidth - kPanelWidth, windowHeight, pictures.width,
                                                pictures.height, pictures.input != 0);
    const float width = static_cast<float>(layout.width), height = static_cast<float>(layout.height);
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    auto at = [](int x, int y) { return ImVec2(static_cast<float>(x), static_cast<float>(y)); };
    drawPicture(list, pictures.output, pictures.sampler, at(layout.outputX, layout.outputY), width, height,
                ImVec2(1, 1));
    if (pictures.input) {
        const ImVec2 uvMax(static_cast<float>(pictures.width) / static_cast<float>(pictures.inputHardwareWidth),
                           static_cast<float>(pictures.height) / static_cast<float>(pictures.inputHardwareHeight));
        drawPicture(list, pictures.input, pictures.sampler, at(layout.inputX, layout.inputY), width, height, uvMax);
    }
}

}  // namespace preview
