// GPU frame times from GL_TIMESTAMP queries without waiting: four slots, each a start and
// an end query, so a result may arrive up to three frames late before a frame has to go
// without a sample.
#pragma once

#include "ffgl/gl_objects.h"

#include <array>
#include <functional>

namespace fx::diagnostics {

class TimestampRing {
public:
    static constexpr int kSlots = 4;

    bool created() const { return created_; }
    // Makes the eight queries in the current context; the ring starts empty at slot 0.
    void create();
    // Deletes the queries and forgets every pending slot.
    void release();

    // Reads each pending slot whose end result is available and hands its GPU time in ms
    // to `sample` (dropped when the end is not later than the start).
    void collect(const std::function<void(double ms)>& sample);
    // Stamps the start of the current slot, unless that slot still waits for its result.
    void stampStart();
    // Stamps the end of the current slot, marks it pending and moves on; a frame whose
    // slot is still pending gets no sample.
    void stampEnd();

private:
    struct Slot {
        ffglex::Query start, end;
        bool pending = false;
    };
    std::array<Slot, kSlots> slots_;
    bool created_ = false;
    int position_ = 0;
};

}  // namespace fx::diagnostics
