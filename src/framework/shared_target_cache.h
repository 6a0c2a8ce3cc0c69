// The process-wide cache of large offscreen targets, keyed by GL context, size and format
// and reference-counted, so instances in one context share one texture per size and
// format. Only targets that every frame writes before it reads them can be shared.
// It takes no lock of its own: it is reached only from inside a host call, and the
// dispatcher runs host calls one at a time under its lock, also for hosts that draw from
// several threads (each with its own context). Should calls ever run side by side, this
// cache would need a lock.
#pragma once

#include "ffgl/render_target.h"

namespace fx {

struct SharedTargetEntry;

// The name a new entry's target is labelled with for a frame capture: its first holder's.
struct SharedTargetLabel {
    ffglex::DebugLabels labels;
    const char* name = nullptr;
};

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
    friend bool acquireSharedTarget(SharedTargetRef&, int, int, GLenum, const SharedTargetLabel&);
    friend void releaseSharedTarget(SharedTargetRef&);
    SharedTargetEntry* entry_ = nullptr;
};

// Holds an entry of the current context at w x h in `format`, creating it when there is
// none.
bool acquireSharedTarget(SharedTargetRef& reference, int width, int height, GLenum format = GL_RGBA8,
                         const SharedTargetLabel& label = {});
// Drops the hold; the last hold on an entry removes it and frees its target.
void releaseSharedTarget(SharedTargetRef& reference);

// Makes the process-wide cache now rather than on first use. Static objects made after
// it are destroyed before it, so they may still release their holds into it.
void makeSharedTargetCache();

// For tests: the number of entries (all contexts, or one), and the count of one entry
// (0 when absent).
int sharedTargetEntries();
int sharedTargetEntries(const void* context);
int sharedTargetReferences(const void* context, int width, int height, GLenum format = GL_RGBA8);

}  // namespace fx
