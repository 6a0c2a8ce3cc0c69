// The framework's clocks: the frame interval `dt`, the bar counter behind `beatClock`,
// the state interval `stateDt` and the debris particle time `ptime`. All follow the
// host's time, not the wall clock.
#pragma once

#include <cstdint>

namespace fx {

constexpr float kDefaultInterval = 1.0f / 60.0f;
constexpr float kMinInterval = 1.0f / 240.0f;
constexpr float kMaxInterval = 1.0f / 15.0f;

// dt: the host-time step between frames, limited to [1/240, 1/15]; 1/60 without a
// usable previous time (none yet, or time standing still or going back).
class FrameInterval {
public:
    void update(double hostTime);
    void forget() { last_ = -1.0; }  // the next interval is 1/60
    float dt() const { return dt_; }

private:
    float dt_ = kDefaultInterval;
    double last_ = -1.0;
};

// Counts bars from the host's bar phase: a phase falling by more than half a bar starts
// a new one. `beatClock` = bars + phase.
class BarCounter {
public:
    void update(float barPhase);
    float beatClock() const { return bars_ + lastPhase_; }

private:
    float bars_ = 0.0f;
    float lastPhase_ = 0.0f;
};

// stateDt and the state reset rule of the effect's memory passes.
class StateInterval {
public:
    // Returns true when the state must be reset (cleared) this frame.
    bool update(double hostTime, bool targetsRecreated);
    void forget() { last_ = -1.0; }
    float stateDt() const { return stateDt_; }

private:
    float stateDt_ = kDefaultInterval;
    double last_ = -1.0;
};

// ptime and the debris frame counter; advance only on frames that run debris.
class ParticleTime {
public:
    void advance(float dt);
    float ptime() const { return ptime_; }
    std::uint32_t frames() const { return frames_; }

private:
    float ptime_ = 0.0f;
    std::uint32_t frames_ = 0;  // wraps, as an unsigned 32-bit counter
};

}  // namespace fx
