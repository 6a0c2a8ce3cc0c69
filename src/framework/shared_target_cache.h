// The process-wide cache of large RGBA8 offscreen targets, keyed by GL context and size
// and reference-counted, so instances in one context share one texture per size.
// Like the host's calls, it is used from one thread at a time.
#pragma once

#include "ffgl/render_target.h"

namespace fx {

struct SharedTargetEntry;

// One instance's hold on a cache entry; empty until acquired.
class SharedTargetRef {
public:
    SharedTargetRef() = default;
    ~SharedTargetRef();
    SharedTargetRef(const SharedTargetRef&) = delete;
    SharedTargetRef& operator=(const SharedTargetRef&) = delete;

    bool held() const { return entry_ != nullptr; }
    // The shared target; null when nothing is held.
    const ffglex::RenderTarget* target() const;

private:
    friend bool acquireSharedTarget(SharedTargetRef&, int, int);
    friend void releaseSharedTarget(SharedTargetRef&);
    SharedTargetEntry* entry_ = nullptr;
};

// Holds an entry of the current context at w x h, creating it when there is none.
bool acquireSharedTarget(SharedTargetRef& reference, int width, int height);
// Drops the hold; the last hold on an entry removes it and frees its target.
void releaseSharedTarget(SharedTargetRef& reference);

// For tests: the number of entries, and the count of one entry (0 when absent).
int sharedTargetEntries();
int sharedTargetReferences(const void* context, int width, int height);

}  // namespace fx
