// The per-instance frame clock behind the `frame`, `time` and `deltaTime` uniforms.
// Normally wall-clock seconds since the instance was made; with FX_DEMO_CLOCK set in the
// environment (read once per process) it follows the host's time instead, repeating
// every 4096 s.
#pragma once

#include <cstdint>

namespace ffglex {

class FrameClock {
public:
    // startNanoseconds: the monotonic instant the instance was constructed.
    explicit FrameClock(uint64_t startNanoseconds) : start_(startNanoseconds) {}

    // Advances one frame. nowNanoseconds is the monotonic clock, hostTime the host's
    // last set time; demoMode picks the host-time mode.
    void step(uint64_t nowNanoseconds, double hostTime, bool demoMode);

    int frame() const { return frame_; }
    float time() const { return time_; }
    float deltaTime() const { return deltaTime_; }

private:
    uint64_t start_;
    int frame_ = 0;
    float time_ = 0.0f;
    float deltaTime_ = 0.0f;
    float previous_ = 0.0f;
};

// Whether FX_DEMO_CLOCK is set, or a program that links the plug-in in asked for the same
// clock; read once per process, thread-safe.
bool demoClockEnabled();
// Asks for the FX_DEMO_CLOCK clock without changing the environment, which is not safe
// while other threads of the process may read it. Takes effect when called before the
// first frame any instance draws.
void requestDemoClock();

}  // namespace ffglex
