// Pictures for the OBS tests: short opaque clips, frames decoded by FFmpeg, a recording's
// halves, PNG screenshots from the websocket, and the measures the tests compare by.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fxhost/media/image.h"
#include "fxhost/media/png_io.h"
#include "support/run_program.h"

namespace fxtest {

constexpr int kClipWidth = 320, kClipHeight = 180, kClipRate = 25, kClipFrames = 50;

// The built-in performer through the pass-through plug-in over a checkerboard: opaque, as a
// camera's picture is. `mirrored` turns it left to right (a second, different clip).
inline std::string makeOpaqueClip(const std::string& folder, const std::string& name, bool mirrored) {
    const std::string clip = folder + "/" + name + ".mp4";
    const std::string rendered = mirrored ? folder + "/" + name + "_unmirrored.mp4" : clip;
    const std::string size = std::to_string(kClipWidth) + "x" + std::to_string(kClipHeight);
    runProgram(FX_HOST_PATH, {"--plugin", FX_TEST_PLUGIN_PATH, "--frames", std::to_string(kClipFrames), "--size", size,
                              "--fps", std::to_string(kClipRate), "--output", rendered, "--background", "checker"});
    if (mirrored)
        runProgram("ffmpeg", {"-v", "error", "-nostdin", "-y", "-i", rendered, "-vf", "hflip", "-c:v", "libx264",
                              "-pix_fmt", "yuv420p", clip});
    return clip;
}

// Every frame of a video as RGBA pictures.
inline std::vector<fxhost::Image> decodedFrames(const std::string& video, int width, int height) {
    const std::string raw = video + ".rgba";
    runProgram("ffmpeg", {"-v", "error", "-nostdin", "-y", "-i", video, "-f", "rawvideo", "-pix_fmt", "rgba", raw});
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t size = static_cast<std::size_t>(width) * height * 4;
    std::vector<fxhost::Image> frames;
    for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
        fxhost::Image frame(width, height);
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + size),
                  frame.rgba.begin());
        frames.push_back(std::move(frame));
    }
    return frames;
}

inline fxhost::Image region(const fxhost::Image& picture, int x, int y, int width, int height) {
    fxhost::Image part(width, height);
    for (int row = 0; row < height; ++row)
        std::copy_n(picture.rgba.begin() + ((static_cast<std::ptrdiff_t>(row) + y) * picture.width + x) * 4,
                    width * 4, part.rgba.begin() + static_cast<std::ptrdiff_t>(row) * width * 4);
    return part;
}

// Mean difference of the colour channels, 0..255.
inline double meanDifference(const fxhost::Image& a, const fxhost::Image& b) {
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) {
        if (i % 4 == 3) continue;
        sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
        ++count;
    }
    return count ? sum / static_cast<double>(count) : 255.0;
}

// How near a picture comes to any frame of a clip: the recording lags and repeats frames,
// so frames are matched by content, not by number.
inline double nearestFrameDifference(const fxhost::Image& picture, const std::vector<fxhost::Image>& clip) {
    double best = 255;
    for (const fxhost::Image& frame : clip) best = std::min(best, meanDifference(picture, frame));
    return best;
}

// Pixels of an ember's red: bright red clearly above green and blue. The clips have none.
inline int emberPixels(const fxhost::Image& picture) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        const int r = picture.rgba[i], g = picture.rgba[i + 1], b = picture.rgba[i + 2];
        count += r >= 120 && g * 2 <= r + 20 && b * 2 <= r;
    }
    return count;
}

inline std::vector<std::uint8_t> base64Decoded(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        int v = -1;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        if (v < 0) continue;
        value = (value << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>((value >> bits) & 0xff));
        }
    }
    return bytes;
}

// The PNG inside a GetSourceScreenshot response, read through a file; empty without one.
inline fxhost::Image screenshotPicture(const std::string& response, const std::string& path) {
    const std::string prefix = "base64,";
    const std::size_t start = response.find(prefix);
    if (start == std::string::npos) return {};
    const std::size_t end = response.find('"', start);
    const std::vector<std::uint8_t> png = base64Decoded(response.substr(start + prefix.size(), end - start - prefix.size()));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
    return fxhost::readPng(path);
}

}  // namespace fxtest
