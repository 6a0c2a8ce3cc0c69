#include "framework/echo_ring.h"

#include <algorithm>

namespace fx {
namespace {

constexpr double kResetGap = 1.5;  // seconds of host time after which the ring starts again

}  // namespace

bool EchoRing::ensure(Size size, int count, bool* recreated, const ffglex::DebugLabels& labels) {
    *recreated = false;
    count_ = std::clamp(count, 0, kMaxEchoFrames);
    if (size == size_) return ready();
    for (ffglex::RenderTarget& slot : slots_) slot.release();
    bool ok = true;
    static constexpr const char* kNames[kMaxEchoFrames] = {"echoTex0", "echoTex1", "echoTex2", "echoTex3"};
    for (int k = 0; ok && k < count_; ++k) {
        ok = slots_[k].create(size.width, size.height, GL_RGBA8);
        if (ok) slots_[k].label(labels, kNames[k]);
    }
    size_ = ok ? size : Size{};
    *recreated = ok;
    return ok;
}

void EchoRing::capture(double now, double delay, bool recreated,
                       const std::function<void(const ffglex::RenderTarget&)>& draw) {
    if (count_ <= 0) return;
    const double gap = now - lastCapture_;
    const bool reset = lastCapture_ < 0.0 || !(gap >= 0.0) || gap > kResetGap || recreated;
    if (!(reset || gap >= delay)) return;
    auto captureInto = [&](int k) {
        draw(slots_[k]);
        times_[k] = now;
    };
    if (reset) {
        for (int k = 0; k < count_; ++k) captureInto(k);
        next_ = 0;
    } else {
        captureInto(next_);
        next_ = (next_ + 1) % count_;
    }
    lastCapture_ = now;
}

int EchoRing::slotOfNewest(int i) const {
    if (count_ <= 0) return 0;
    return ((next_ - 1 - std::min(i, count_ - 1)) % count_ + count_) % count_;
}

double EchoRing::ageOf(int k, double now) const { return std::max(0.0, now - times_[k]); }

void EchoRing::release() {
    for (ffglex::RenderTarget& slot : slots_) slot.release();
    size_ = Size{};
    next_ = 0;
    lastCapture_ = -1.0;
}

}  // namespace fx
