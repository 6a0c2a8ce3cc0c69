#include "fxhost/clip/sample_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace fxhost {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEdgePixels = 2.0;  // width of the anti-aliased edge ramp

struct Vec {
    double x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

// A limb hanging from `from`, turned by `angle` from straight down (positive = towards +x).
Vec limbEnd(Vec from, double length, double angle) { return from + Vec{std::sin(angle), -std::cos(angle)} * length; }

double capsuleDistance(Vec p, Vec a, Vec b, double radius) {
    const Vec ab = b - a;
    const double lengthSquared = dot(ab, ab);  // zero for a disc
    const double t = lengthSquared > 0 ? std::clamp(dot(p - a, ab) / lengthSquared, 0.0, 1.0) : 0.0;
    const Vec d = p - (a + ab * t);
    return std::sqrt(dot(d, d)) - radius;
}

// A value in [0, 1) fixed by two integers.
double hash(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (h ^ (h >> 16)) / 4294967296.0;
}

struct Colour {
    double r, g, b;
};

enum class Texture { Plain, Stripes, Weave, Hair };

struct Part {
    Vec a, b;
    double radius;
    Colour colour;
    Texture texture;
};

// The figure at one moment, back to front. Units: picture heights, origin bottom centre.
struct Pose {
    std::vector<Part> parts;
};

Pose poseAt(int frameIndex) {
    const double phase = 2 * kPi * frameIndex / kPerformerCycleFrames;
    const double sway = 0.035 * std::sin(phase * 0.5);
    const Colour skin{0.93, 0.72, 0.58}, shirt{0.20, 0.45, 0.85}, trousers{0.30, 0.26, 0.36}, hair{0.16, 0.10, 0.07};

    const Vec hip{sway, 0.43};
    const Vec shoulderL = hip + Vec{-0.10, 0.25}, shoulderR = hip + Vec{0.10, 0.25};
    const double armL = -0.35 - 0.9 * (0.5 + 0.5 * std::sin(phase));
    const double armR = 0.35 + 0.9 * (0.5 + 0.5 * std::sin(phase + kPi));
    const Vec elbowL = limbEnd(shoulderL, 0.16, armL), elbowR = limbEnd(shoulderR, 0.16, armR);
    const Vec handL = limbEnd(elbowL, 0.15, armL - 0.5 - 0.3 * std::sin(phase + 1.0));
    const Vec handR = limbEnd(elbowR, 0.15, armR + 0.5 + 0.3 * std::sin(phase + 1.0 + kPi));
    const double step = 0.22 * std::sin(phase);
    const Vec hipL = hip + Vec{-0.05, 0}, hipR = hip + Vec{0.05, 0};
    const Vec kneeL = limbEnd(hipL, 0.18, -0.05 + step), kneeR = limbEnd(hipR, 0.18, 0.05 - step);
    const Vec footL = limbEnd(kneeL, 0.18, -0.05 + 0.5 * step), footR = limbEnd(kneeR, 0.18, 0.05 - 0.5 * step);
    const Vec head = hip + Vec{0.2 * sway, 0.40};

    return Pose{{
        {hipL, kneeL, 0.045, trousers, Texture::Weave},
        {kneeL, footL, 0.038, trousers, Texture::Weave},
        {hipR, kneeR, 0.045, trousers, Texture::Weave},
        {kneeR, footR, 0.038, trousers, Texture::Weave},
        {hip + Vec{0, 0.04}, hip + Vec{0, 0.22}, 0.095, shirt, Texture::Stripes},
        {hip + Vec{0, 0.27}, hip + Vec{0, 0.31}, 0.030, skin, Texture::Plain},
        {shoulderL, elbowL, 0.032, shirt, Texture::Stripes},
        {elbowL, handL, 0.027, skin, Texture::Plain},
        {shoulderR, elbowR, 0.032, shirt, Texture::Stripes},
        {elbowR, handR, 0.027, skin, Texture::Plain},
        {head, head, 0.075, skin, Texture::Plain},
        {head + Vec{0, 0.03}, head + Vec{0, 0.03}, 0.062, hair, Texture::Hair},
    }};
}

// Brightness factor of a texture at a point.
double luma(Texture texture, Vec p) {
    switch (texture) {
    case Texture::Stripes: return 0.78 + 0.22 * std::sin(p.y * 140.0);
    case Texture::Weave: return 0.80 + 0.20 * hash(static_cast<int>(std::floor(p.x * 160)), static_cast<int>(std::floor(p.y * 160)));
    case Texture::Hair: return 0.70 + 0.30 * hash(static_cast<int>(std::floor(p.x * 400)), 0);
    case Texture::Plain: break;
    }
    return 1.0;
}

std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

}  // namespace

Image performerFrame(int width, int height, int frameIndex) {
    Image image(width, height);
    const Pose pose = poseAt(frameIndex);
    const double pixel = 1.0 / height;  // one pixel in picture heights
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Vec p{(x + 0.5 - width * 0.5) * pixel, (height - (y + 0.5)) * pixel};
            double r = 0, g = 0, b = 0, a = 0;  // premultiplied, composited back to front
            for (const Part& part : pose.parts) {
                const double distance = capsuleDistance(p, part.a, part.b, part.radius) / pixel;
                const double coverage = std::clamp(0.5 - distance / kEdgePixels, 0.0, 1.0);
                if (coverage <= 0) continue;
                const double shade = luma(part.texture, p) * coverage;
                r = part.colour.r * shade + r * (1 - coverage);
                g = part.colour.g * shade + g * (1 - coverage);
                b = part.colour.b * shade + b * (1 - coverage);
                a = coverage + a * (1 - coverage);
            }
            std::uint8_t* out = image.pixel(x, y);
            out[0] = toByte(r);
            out[1] = toByte(g);
            out[2] = toByte(b);
            out[3] = toByte(a);
        }
    }
    return image;
}

}  // namespace fxhost
