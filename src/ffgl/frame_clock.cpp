#include "ffgl/frame_clock.h"

#include "platform/platform.h"

#include <atomic>
#include <cmath>

namespace ffglex {

void FrameClock::step(uint64_t nowNanoseconds, double hostTime, bool demoMode) {
    frame_ += 1;
    if (demoMode) {
        const float t = static_cast<float>(std::fmod(hostTime, 4096.0));
        const float d = t - previous_;
        deltaTime_ = d > 0.25f ? 0.25f : (d > 0.0f ? d : 0.0f);
        time_ = t;
        previous_ = t;
        return;
    }
    const uint64_t elapsed = nowNanoseconds > start_ ? nowNanoseconds - start_ : 0;
    const float t = static_cast<float>(static_cast<double>(elapsed) / 1e6 / 1000.0);
    deltaTime_ = t - previous_;
    previous_ = t;
    time_ = t;
}

namespace {
std::atomic<bool> demoClockRequested{false};
}  // namespace

void requestDemoClock() { demoClockRequested = true; }

bool demoClockEnabled() {
    static const bool enabled = demoClockRequested || fx::platform::environment("FX_DEMO_CLOCK", nullptr);
    return enabled;
}

}  // namespace ffglex
