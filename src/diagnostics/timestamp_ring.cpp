/*
 * Measures GPU time by stamping the start and end of a frame and reading the results in a later
 * frame, once they are ready. A slot's pending flag guards its two queries from being reused
 * before they are read.
 */
#include "diagnostics/timestamp_ring.h"

namespace fx::diagnostics {

void TimestampRing::create() {
    bool all = true;
    for (Slot& slot : slots_) {
        slot.start = ffglex::Query::create();
        slot.end = ffglex::Query::create();
        slot.pending = false;
        all = all && slot.start.valid() && slot.end.valid();
    }
    position_ = 0;
    created_ = all;
    // If one query fails, all are deleted and the ring stays uncreated, so stamping does nothing.
    if (!all) release();
}

void TimestampRing::release() {
    for (Slot& slot : slots_) {
        slot.start.reset();
        slot.end.reset();
        slot.pending = false;
    }
    created_ = false;
}

void TimestampRing::collect(const std::function<void(double ms)>& sample) {
    for (Slot& slot : slots_) {
        if (!slot.pending) continue;
        GLint available = 0;
        // The end stamp is issued after the start stamp, so once its result is ready both can be
        // read without waiting.
        glGetQueryObjectiv(slot.end.id(), GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) continue;
        GLuint64 t0 = 0, t1 = 0;
        glGetQueryObjectui64v(slot.start.id(), GL_QUERY_RESULT, &t0);
        glGetQueryObjectui64v(slot.end.id(), GL_QUERY_RESULT, &t1);
        slot.pending = false;
        if (t0 < t1) sample(static_cast<double>(t1 - t0) / 1e6);
    }
}

void TimestampRing::stampStart() {
    Slot& slot = slots_[static_cast<size_t>(position_)];
    if (created_ && !slot.pending) glQueryCounter(slot.start.id(), GL_TIMESTAMP);
}

void TimestampRing::stampEnd() {
    Slot& slot = slots_[static_cast<size_t>(position_)];
    // The position stays put here, so later frames also go without a sample until this slot is
    // collected.
    if (!created_ || slot.pending) return;
    glQueryCounter(slot.end.id(), GL_TIMESTAMP);
    slot.pending = true;
    position_ = (position_ + 1) % kSlots;
}

}  // namespace fx::diagnostics
