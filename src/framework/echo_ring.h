// Echo frames: a ring of up to four past inputs, captured every `delay` seconds of host
// time, with the time of each capture and which slot holds the i-th newest.
#pragma once

#include "ffgl/render_target.h"
#include "framework/size_rules.h"

#include <functional>

namespace fx {

constexpr int kMaxEchoFrames = 4;

class EchoRing {
public:
    // Makes the first `count` slots (at most four) at `size` when the size changed. True
    // when they exist; `recreated` tells whether they were made in this call.
    bool ensure(Size size, int count, bool* recreated, const ffglex::DebugLabels& labels = {});

    // Captures at host time `now` when one is due: every slot on a reset (the first
    // capture, new slots, the host time going back or on by more than 1.5 s), else the
    // next slot once `delay` has passed since the last capture. `draw` writes one slot.
    void capture(double now, double delay, bool recreated,
                 const std::function<void(const ffglex::RenderTarget&)>& draw);

    // True when the slots exist.
    bool ready() const { return size_.width > 0; }
    int count() const { return count_; }
    // The slot holding the i-th newest capture (0 the newest); past the oldest, the oldest.
    int slotOfNewest(int i) const;
    const ffglex::RenderTarget& slot(int k) const { return slots_[k]; }
    // Seconds from the slot's capture to `now`, never below 0.
    double ageOf(int k, double now) const;

    // Frees the slots and forgets the history (on Clean).
    void release();

private:
    ffglex::RenderTarget slots_[kMaxEchoFrames];
    Size size_;
    int count_ = 0;
    int next_ = 0;
    double times_[kMaxEchoFrames] = {};
    double lastCapture_ = -1.0;
};

}  // namespace fx
