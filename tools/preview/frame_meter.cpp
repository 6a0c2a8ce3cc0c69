/*
 * Keeps a sliding window of the latest 30 frame samples and averages their costs when asked; the
 * frame rate comes from the start times, not from the costs. The two clock functions return
 * milliseconds, and the steady clock's origin is unspecified, so wall readings mean something only
 * as differences.
 */
#include "preview/frame_meter.h"

#include <chrono>
#include <ctime>

namespace preview {
namespace {

constexpr size_t kFramesAveraged = 30;

}  // namespace

void FrameMeter::add(double startSeconds, double cpuMs, double wallMs) {
    samples_.push_back({startSeconds, cpuMs, wallMs});
    if (samples_.size() > kFramesAveraged) samples_.pop_front();
}

FrameReadout FrameMeter::readout() const {
    FrameReadout r;
    if (samples_.empty()) return r;
    for (const Sample& s : samples_) {
        r.cpuMs += s.cpuMs;
        r.wallMs += s.wallMs;
    }
    r.cpuMs /= static_cast<double>(samples_.size());
    r.wallMs /= static_cast<double>(samples_.size());
    const double span = samples_.back().start - samples_.front().start;
    // N starts bound N - 1 intervals: 30 samples spanning 0.5 s give 29 / 0.5 = 58 fps. A single
    // sample, or equal starts, leaves fps at 0.
    if (samples_.size() > 1 && span > 0) r.fps = static_cast<double>(samples_.size() - 1) / span;
    return r;
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace preview
