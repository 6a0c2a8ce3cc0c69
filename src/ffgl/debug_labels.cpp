/*
 * Asks the current GL context whether it takes KHR_debug labels and groups, and carries the answer
 * in a small copyable value. label() goes by enabled_, ScopedDebugGroup by groupFits_, which
 * forFrame() refreshes in a copy. With FX_KHR_DEBUG 0 both flags stay false and nothing here calls
 * GL.
 */
#include "ffgl/debug_labels.h"

#include <cstring>

namespace ffglex {
namespace {

#if FX_KHR_DEBUG
bool hasExtension(const char* wanted) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name && std::strcmp(name, wanted) == 0) return true;
    }
    return false;
}
#endif

}  // namespace

DebugLabels DebugLabels::forCurrentContext() {
    DebugLabels labels;
#if FX_KHR_DEBUG
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    const bool core = major > 4 || (major == 4 && minor >= 3);
    // The entry points come from the loader, which may not have found them for this driver.
    const bool loaded = glObjectLabel && glPushDebugGroup && glPopDebugGroup;
    // On 4.3 and later the core test spares the walk through the extension list.
    labels.enabled_ = loaded && (core || hasExtension("GL_KHR_debug"));
    if (labels.enabled_) glGetIntegerv(GL_MAX_DEBUG_GROUP_STACK_DEPTH, &labels.maxGroupDepth_);
#endif
    // Must follow the limit query above: with maxGroupDepth_ still 0, no group would fit.
    labels.groupFits_ = labels.groupFitsNow();
    return labels;
}

DebugLabels DebugLabels::forFrame() const {
    DebugLabels frame = *this;
    frame.groupFits_ = groupFitsNow();
    return frame;
}

bool DebugLabels::groupFitsNow() const {
#if FX_KHR_DEBUG
    if (!enabled_) return false;
    GLint depth = 0;
    glGetIntegerv(GL_DEBUG_GROUP_STACK_DEPTH, &depth);
    // With a limit of 64, depth 63 gives true and depth 64 false.
    return depth < maxGroupDepth_;
#else
    return false;
#endif
}

void DebugLabels::label(LabelledObject kind, GLuint name, const char* text) const {
#if FX_KHR_DEBUG
    static constexpr GLenum kIdentifiers[] = {GL_PROGRAM, GL_TEXTURE, GL_FRAMEBUFFER};  // LabelledObject's order
    // Length -1 makes GL read the text up to its NUL.
    if (enabled_ && name != 0) glObjectLabel(kIdentifiers[static_cast<int>(kind)], name, -1, text);
#else
    (void)kind, (void)name, (void)text;
#endif
}

ScopedDebugGroup::ScopedDebugGroup(const DebugLabels& labels, const char* name) {
#if FX_KHR_DEBUG
    if (!labels.groupFits()) return;
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, name);
    pushed_ = true;
#else
    (void)labels, (void)name;
#endif
}

ScopedDebugGroup::~ScopedDebugGroup() {
#if FX_KHR_DEBUG
    // Goes by pushed_, not the labels, so each pop matches this object's own push.
    if (pushed_) glPopDebugGroup();
#endif
}

}  // namespace ffglex
