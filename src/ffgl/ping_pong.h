// Two equal render targets and an index: a pass reads the newest, writes the older and
// flips. The warm-up counter says how many more passes must ignore the history.
#pragma once

#include "ffgl/render_target.h"

namespace ffglex {

class PingPong {
public:
    RenderTarget& newest() { return targets_[index_]; }
    RenderTarget& older() { return targets_[1 - index_]; }
    const RenderTarget& newest() const { return targets_[index_]; }
    const RenderTarget& older() const { return targets_[1 - index_]; }
    RenderTarget& operator[](int k) { return targets_[k]; }
    const RenderTarget& operator[](int k) const { return targets_[k]; }
    void flip() { index_ = 1 - index_; }
    int index() const { return index_; }

    bool valid() const { return targets_[0].valid() && targets_[1].valid(); }
    void release() {
        targets_[0].release();
        targets_[1].release();
    }

    // A restart: the next two passes run with warm = 0.
    void restartWarmUp() { warmUp_ = 2; }
    // The `warm` uniform for this pass: 1 once the history is trusted.
    float warm() const { return warmUp_ < 1 ? 1.0f : 0.0f; }
    void countPass() {
        if (warmUp_ > 0) --warmUp_;
    }
    int warmUp() const { return warmUp_; }

private:
    RenderTarget targets_[2];
    int index_ = 0;
    int warmUp_ = 2;
};

}  // namespace ffglex
