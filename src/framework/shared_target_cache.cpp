/*
 * Hands out reference-counted render targets from one list for the whole process.
 * acquireSharedTarget tries the entry already held, then a matching one in the list, and creates
 * one only after both fail. A SharedTargetRef stores a plain pointer to its entry, and the count
 * tells when the last such pointer is gone. Every change of hold goes through acquire and release,
 * which keep the pointer and the count in step.
 */
#include "framework/shared_target_cache.h"

#include "platform/platform.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace fx {

struct SharedTargetEntry {
    const void* context = nullptr;
    int width = 0, height = 0;
    GLenum format = GL_RGBA8;
    int references = 0;
    ffglex::RenderTarget target;
};

namespace {

using EntryList = std::vector<std::unique_ptr<SharedTargetEntry>>;

EntryList& entries() {
    static EntryList list;  // made on first use (or by makeSharedTargetCache), thread-safe
    return list;
}

bool matches(const SharedTargetEntry& entry, const void* context, int width, int height, GLenum format) {
    // The validity test keeps an entry whose target is gone from being handed out again.
    return entry.context == context && entry.width == width && entry.height == height && entry.format == format &&
           entry.target.valid();
}

}  // namespace

SharedTargetRef::~SharedTargetRef() { releaseSharedTarget(*this); }

const ffglex::RenderTarget* SharedTargetRef::target() const { return entry_ ? &entry_->target : nullptr; }

bool acquireSharedTarget(SharedTargetRef& reference, int width, int height, GLenum format,
                         const SharedTargetLabel& label) {
    const void* context = platform::currentGlContext();
    // Asking again with the same context, size and format leaves the count alone, so this may be
    // called every frame.
    if (reference.entry_ && matches(*reference.entry_, context, width, height, format)) return true;
    // The old hold goes first: after a resize its sole holder frees the old target before the new
    // one is allocated, and a failure below leaves the reference empty.
    releaseSharedTarget(reference);

    EntryList& list = entries();
    for (const auto& entry : list) {
        if (matches(*entry, context, width, height, format)) {
            entry->references += 1;
            reference.entry_ = entry.get();
            return true;
        }
    }
    auto entry = std::make_unique<SharedTargetEntry>();
    entry->context = context;
    entry->width = width;
    entry->height = height;
    entry->format = format;
    entry->references = 1;
    // The entry is not in the list yet, so a failed creation destroys it here and leaves nothing
    // to undo.
    if (!entry->target.create(width, height, format)) return false;
    if (label.name) entry->target.label(label.labels, label.name);
    // The pointer must be taken before the move, which leaves the local one null.
    reference.entry_ = entry.get();
    list.push_back(std::move(entry));
    return true;
}

void releaseSharedTarget(SharedTargetRef& reference) {
    SharedTargetEntry* held = reference.entry_;
    // Emptying the reference first makes a second release harmless, such as the destructor's after
    // an explicit one.
    reference.entry_ = nullptr;
    // With two holders the first release takes the count from 2 to 1 and stops; the second reaches
    // 0 and erases the entry.
    if (!held || --held->references > 0) return;
    EntryList& list = entries();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == held; }),
               list.end());
}

void makeSharedTargetCache() { entries(); }

int sharedTargetEntries() { return static_cast<int>(entries().size()); }

int sharedTargetEntries(const void* context) {
    const EntryList& list = entries();
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [&](const auto& entry) { return entry->context == context; }));
}

// Unlike matches, this does not ask whether the target is valid.
int sharedTargetReferences(const void* context, int width, int height, GLenum format) {
    for (const auto& entry : entries())
        if (entry->context == context && entry->width == width && entry->height == height && entry->format == format)
            return entry->references;
    return 0;
}

}  // namespace fx
