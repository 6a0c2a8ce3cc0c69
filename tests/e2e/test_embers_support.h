// What the ember and output-path tests share: playing pictures through an instance as a
// host does, telling ember-coloured pixels, and the neighbourhood of the figure.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "e2e/plugin_fixture.h"
#include "fxhost/media/image.h"
#include "fxhost/gl/input_texture.h"
#include "fxhost/plugin/instance.h"
#include "fxhost/plugin/description.h"
#include "fxhost/clip/sample_clip.h"

namespace fxtest {

constexpr double kFrameRate = 30.0;

// A picture for frame `index`, premultiplied, top row first.
using PictureSource = std::function<fxhost::Image(int index)>;

inline PictureSource movingPerformer(int width, int height) {
    return [=](int index) { return fxhost::performerFrame(width, height, index); };
}
inline PictureSource stillPerformer(int width, int height) {
    return [=](int) { return fxhost::performerFrame(width, height, 0); };
}

// The ember palette runs from a deep dark red to a light orange: red well above green
// and blue. The input under the embers is dimmed to a quarter ("Keep" 0.25), far darker
// than a lit ember, and the performer wears no such red.
inline bool emberColoured(const std::uint8_t* premultiplied) {
    const float a = premultiplied[3] / 255.0f;
    if (a < 0.1f) return false;
    const float r = premultiplied[0] / 255.0f / a, g = premultiplied[1] / 255.0f / a, b = premultiplied[2] / 255.0f / a;
    return r >= 0.25f && g <= 0.65f * r && b <= 0.45f * r;
}

inline int countEmbers(const fxhost::Image& out, const std::vector<bool>* within = nullptr) {
    int count = 0;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            if ((!within || (*within)[static_cast<size_t>(y * out.width + x)]) && emberColoured(out.pixel(x, y)))
                ++count;
    return count;
}

// Pixels at most `radius` pixels from a pixel of the picture with alpha of at least a half.
inline std::vector<bool> nearFigure(const fxhost::Image& picture, int radius) {
    std::vector<bool> near(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height), false);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (picture.pixel(x, y)[3] < 128) continue;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (dx * dx + dy * dy > radius * radius || nx < 0 || ny < 0 || nx >= picture.width ||
                        ny >= picture.height)
                        continue;
                    near[static_cast<size_t>(ny * picture.width + nx)] = true;
                }
        }
    return near;
}

// The parameters that set how far an ember can travel from its birth point, at their
// defaults, and the fastest the body moves, in picture heights per second.
struct EmberTravel {
    double drift = 0.4, life = 2.0, size = 2.5, inertia = 1.0;
    double bodySpeed = 0.0;
};

// How far from its birth point an ember can be drawn, in pixels of a picture `height`
// high, for the larger of the two layers: its cell's drift over a whole life (start
// velocity 2 x "Drift" x (-0.03, 0.05) or (0.04, 0.03), rise 0.015 or 0.01), its jitter
// (each component at most half of 0.18 or 0.25 x "Drift", per second), its fling (2 x
// 0.3 x "Inertia" x the body velocity, which the effect reads 1.6 times faster) and its
// disc (at most 1.4 or 1.4 x 1.4 times "Size" pixels). One pixel more for where the
// birth point falls.
inline double emberReachPixels(int height, const EmberTravel& travel) {
    struct Layer {
        double speed, rise, jitter, lifeFactor, radius;
    };
    const Layer layers[] = {{2 * std::hypot(0.03, 0.05), 0.015, 0.18, 1.0, 1.4},
                            {2 * std::hypot(0.04, 0.03), 0.01, 0.25, 1.3, 1.96}};
    double reach = 0.0;
    for (const Layer& layer : layers) {
        const double life = layer.lifeFactor * travel.life;
        const double cell = layer.speed * travel.drift * life + 0.5 * layer.rise * life * life;
        const double jitter = std::sqrt(0.5) * layer.jitter * travel.drift * life;
        const double fling = 0.6 * travel.inertia * 1.6 * travel.bodySpeed;
        reach = std::max(reach, (cell + jitter + fling) * height + layer.radius * travel.size);
    }
    return reach + 1.0;
}

// The furthest any pixel of the figure (alpha of at least a half) in `now` lies from the
// figure in `before`, in pixels: how far the figure moved between the two pictures.
inline double figureDisplacement(const fxhost::Image& before, const fxhost::Image& now) {
    std::vector<std::array<int, 2>> was;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x)
            if (before.pixel(x, y)[3] >= 128) was.push_back({x, y});
    double furthest = 0.0;
    for (int y = 0; y < now.height; ++y)
        for (int x = 0; x < now.width; ++x) {
            if (now.pixel(x, y)[3] < 128) continue;
            int nearest = 1 << 30;
            for (const auto& p : was) nearest = std::min(nearest, (p[0] - x) * (p[0] - x) + (p[1] - y) * (p[1] - y));
            furthest = std::max(furthest, std::sqrt(static_cast<double>(nearest)));
        }
    return furthest;
}

// The plug-in in the headless host, initialised, with its description at hand.
class EffectClipTest : public PluginTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_.initialise());
        description_ = fxhost::queryDescription(host_);
    }
    void TearDown() override {
        host_.deinitialise();
        PluginTest::TearDown();
    }

    void set(fxhost::Instance& instance, const char* name, float value) {
        EXPECT_TRUE(instance.setParameter(description_, name, value)) << name;
    }

    // One frame as a host sends it: the picture, the time (index / 30 s), then the draw.
    // The host's framebuffer is filled with `hostColour` first, so an output pixel the
    // plug-in left alone shows.
    bool playFrame(fxhost::Instance& instance, fxhost::InputTexture& input, const fxhost::Image& picture, int index,
                   int padding = 0) {
        input.upload(picture, padding);
        instance.clearOutput(kHostColour);
        return instance.setTime(index / kFrameRate) && instance.process(input);
    }

    // The host's fill, premultiplied, and how it reads back.
    static constexpr std::array<float, 4> kHostColour{0.2f, 0.6f, 0.2f, 0.6f};
    static bool isHostColour(const std::uint8_t* p) { return p[0] == 51 && p[1] == 153 && p[2] == 51 && p[3] == 153; }

    fxhost::PluginDescription description_;
};

}  // namespace fxtest
