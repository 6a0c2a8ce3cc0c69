#include "fxhost/media/background.h"

#include <algorithm>

namespace fxhost {
namespace {

struct NamedBackground {
    const char* name;
    Background background;
};
constexpr NamedBackground kBackgrounds[] = {
    {"black", Background::Black}, {"checker", Background::Checker}, {"input", Background::Input}};

}  // namespace

std::optional<Background> backgroundNamed(const std::string& name) {
    for (const NamedBackground& entry : kBackgrounds)
        if (name == entry.name) return entry.background;
    return std::nullopt;
}

std::string backgroundNames() {
    std::string names;
    for (const NamedBackground& entry : kBackgrounds) names += (names.empty() ? "" : "|") + std::string(entry.name);
    return names;
}

std::uint8_t checkerShade(int x, int y, int square) { return ((x / square + y / square) % 2) ? 153 : 102; }

Image flattened(const Image& picture, Background background, const Image& input) {
    Image out(picture.width, picture.height);
    const bool withInput = background == Background::Input && input.width == picture.width &&
                           input.height == picture.height;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.pixel(x, y);
            std::uint8_t* o = out.pixel(x, y);
            const unsigned uncovered = 255u - p[3];
            for (int c = 0; c < 3; ++c) {
                unsigned under = 0;
                if (background == Background::Checker) under = checkerShade(x, y);
                if (withInput) under = input.pixel(x, y)[c];
                o[c] = static_cast<std::uint8_t>(std::min(255u, p[c] + (under * uncovered + 127) / 255));
            }
            o[3] = 255;
        }
    return out;
}

}  // namespace fxhost
