#include "preview/picture_view.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>

namespace preview {
namespace {

// Premultiplied alpha: the picture's colour plus what shows through.
void premultipliedBlend(const ImDrawList*, const ImDrawCmd*) {
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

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

void drawPicture(ImDrawList& list, GLuint texture, ImVec2 origin, float width, float height, ImVec2 uvMax) {
    drawChecker(list, origin, width, height);
    list.AddCallback(premultipliedBlend, nullptr);
    // GL textures hold the bottom row first: flip vertically.
    list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)), origin,
                  ImVec2(origin.x + width, origin.y + height), ImVec2(0, uvMax.y), ImVec2(uvMax.x, 0));
    list.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

}  // namespace

void windowSizeFor(int pictureWidth, int pictureHeight, bool showInput, int& width, int& height) {
    width = pictureWidth * (showInput ? 2 : 1) + kPanelWidth;
    height = std::max(pictureHeight, kMinWindowHeight);
}

void drawPictures(const PictureSet& pictures, int windowWidth, int windowHeight) {
    if (pictures.width <= 0 || pictures.height <= 0) return;
    const int count = pictures.input ? 2 : 1;
    const float areaWidth = static_cast<float>(std::max(windowWidth - kPanelWidth, 1));
    const float scale = std::min(areaWidth / static_cast<float>(pictures.width * count),
                                 static_cast<float>(windowHeight) / static_cast<float>(pictures.height));
    // Whole pixels, so that at scale 1 every texel lands on one pixel.
    const float width = static_cast<float>(static_cast<int>(static_cast<float>(pictures.width) * scale));
    const float height = static_cast<float>(static_cast<int>(static_cast<float>(pictures.height) * scale));
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    drawPicture(list, pictures.output, ImVec2(0, 0), width, height, ImVec2(1, 1));
    if (pictures.input) {
        const ImVec2 uvMax(static_cast<float>(pictures.width) / static_cast<float>(pictures.inputHardwareWidth),
                           static_cast<float>(pictures.height) / static_cast<float>(pictures.inputHardwareHeight));
        drawPicture(list, pictures.input, ImVec2(width, 0), width, height, uvMax);
    }
}

}  // namespace preview
