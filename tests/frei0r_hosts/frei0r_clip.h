// A short clip for the frei0r host programs, in the forms they read (a QuickTime Animation
// file with alpha, raw RGBA), and the frames ffgl_host makes of it: the reference every
// host program must match.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fxhost/clip/renderer.h"
#include "fxhost/media/image.h"
#include "fxhost/media/png_io.h"
#include "support/run_program.h"

namespace fxtest {

constexpr int kClipFrames = 24;
constexpr int kClipRate = 30;

// Raw frames, one after another (RGBA unless told).
using Frames = std::vector<std::vector<std::uint8_t>>;

inline std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline Frames rawFrames(const std::string& path, int width, int height, int channels = 4) {
    const std::vector<std::uint8_t> bytes = fileBytes(path);
    const std::size_t size = static_cast<std::size_t>(width) * height * channels;
    Frames frames;
    for (std::size_t at = 0; at + size <= bytes.size(); at += size)
        frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    return frames;
}

inline Frames pngFrames(const std::string& folder, int count) {
    Frames frames;
    for (int i = 0; i < count; ++i) frames.push_back(fxhost::readPng(folder + "/" + fxhost::frameFileName(i)).rgba);
    return frames;
}

// The largest difference of one channel between two frames of equal size.
inline int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
    return largest;
}

// A melt profile file at a clip's size and rate (melt crashes without the description line).
inline void writeMeltProfile(const std::string& file, int width, int height) {
    std::ofstream(file) << "description=" << width << "x" << height << " at " << kClipRate
                        << " fps\nframe_rate_num=" << kClipRate << "\nframe_rate_den=1\nwidth=" << width
                        << "\nheight=" << height
                        << "\nprogressive=1\nsample_aspect_num=1\nsample_aspect_den=1\ndisplay_aspect_num=" << width
                        << "\ndisplay_aspect_den=" << height << "\ncolorspace=709\n";
}

struct Clip {
    int width = 0, height = 0;
    std::string movie;  // QuickTime Animation with alpha
    std::string raw;    // the same frames as raw RGBA
};

// The built-in performer through the pass-through plug-in, written as a movie, then
// decoded to raw RGBA by FFmpeg.
inline Clip makeClip(const std::string& folder, int width, int height, int frames = kClipFrames) {
    Clip clip{width, height, folder + "/clip.mov", folder + "/clip.rgba"};
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    runProgram(FX_HOST_PATH, {"--plugin", FX_TEST_PLUGIN_PATH, "--frames", std::to_string(frames), "--size", size,
                              "--fps", std::to_string(kClipRate), "--output", clip.movie});
    runProgram("ffmpeg", {"-v", "error", "-nostdin", "-y", "-i", clip.movie, "-f", "rawvideo", "-pix_fmt", "rgba", clip.raw});
    return clip;
}

}  // namespace fxtest
