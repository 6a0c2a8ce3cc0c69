// The GL-free half of the pass timings: the eight sections, their sums over 30 finished
// frames and the line printed for them.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace fx::diagnostics {

// The sections of the frame pipeline, in the order it starts them.
enum class PassSection { Stab, Fields, Hist, Pre, State, Main, Blit, Debris };

constexpr size_t kPassSections = 8;
constexpr int kPassTimesFrames = 30;

constexpr size_t sectionIndex(PassSection section) { return static_cast<size_t>(section); }

// Section labels by index, in the order the frame pipeline starts them.
extern const std::array<const char*, kPassSections> kPassSectionLabels;

// "passes ms: stab ... debris ...\n" with each sum divided by 30; `title` replaces
// "passes ms".
std::string passTimesLine(const std::array<double, kPassSections>& sumsMs, const char* title = "passes ms");

class PassTimeSums {
public:
    explicit PassTimeSums(const char* title = "passes ms") : title_(title) {}
    void add(PassSection section, double ms) { sums_[sectionIndex(section)] += ms; }
    // Counts one finished frame; every 30th returns the line and starts the sums over.
    std::optional<std::string> frameEnd();

private:
    const char* title_;
    std::array<double, kPassSections> sums_{};
    int frames_ = 0;
};

}  // namespace fx::diagnostics
