#include "framework/clocks.h"

#include <algorithm>
#include <cmath>

namespace fx {
namespace {

float limitInterval(double seconds) {
    return std::clamp(static_cast<float>(seconds), kMinInterval, kMaxInterval);
}

}  // namespace

void FrameInterval::update(double hostTime) {
    const double last = last_;
    // NaN host times compare false everywhere: treat them as "no usable interval".
    if (last < 0.0 || !(last < hostTime))
        dt_ = kDefaultInterval;
    else
        dt_ = limitInterval(hostTime - last);
    last_ = std::isfinite(hostTime) ? hostTime : -1.0;
}

void BarCounter::update(float barPhase) {
    if (!std::isfinite(barPhase)) return;
    if (barPhase < lastPhase_ - 0.5f) bars_ += 1.0f;
    lastPhase_ = barPhase;
}

bool StateInterval::update(double hostTime, bool targetsRecreated) {
    const double step = hostTime - last_;
    const bool reset = last_ < 0.0 || !(step >= 0.0) || step > 1.0 || targetsRecreated;
    stateDt_ = reset ? kDefaultInterval : limitInterval(step);
    last_ = std::isfinite(hostTime) ? hostTime : -1.0;
    return reset;
}

void ParticleTime::advance(float dt) {
    frames_ += 1;
    ptime_ = std::fmod(ptime_ + dt, 4096.0f);
}

}  // namespace fx
