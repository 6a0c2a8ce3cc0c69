/*
 * Makes, remakes and frees the render targets of one instance as frames ask for them. A request
 * returns at once while the held target still fits; otherwise new textures are created and
 * labelled, and pairs whose earlier contents may be read are cleared. The field grid must be
 * allocated before the slopes and the stab pair before the reveal pair, because the later one
 * takes its size from the earlier. A failed creation leaves sizes or validity such that the next
 * request tries again.
 */
#include "framework/frame_targets.h"

#include "ffgl/scoped_bindings.h"

namespace fx {
namespace {

// Signed half floats, so a field value may be negative or above 1.
constexpr GLenum kField = GL_RGBA16F;

// Two names per pair, for a frame capture.
struct PairNames {
    const char* names[2];
};

// Stops at the first half that cannot be made and labels neither then. A failed pair may still
// hold its first half, so callers judge by the result and not by pair[0].
bool createPair(ffglex::PingPong& pair, Size size, GLenum format, const ffglex::DebugLabels& labels,
                const PairNames& names) {
    pair.release();
    const bool ok = pair[0].create(size.width, size.height, format) && pair[1].create(size.width, size.height, format);
    for (int k = 0; ok && k < 2; ++k) pair[k].label(labels, names.names[k]);
    return ok;
}

bool createLabelled(ffglex::RenderTarget& target, Size size, GLenum format, const ffglex::DebugLabels& labels,
                    const char* name) {
    const bool ok = target.create(size.width, size.height, format);
    if (ok) target.label(labels, name);
    return ok;
}

}  // namespace

// Skips targets that do not exist, so callers may pass a pair whose creation has just failed.
void clearTargets(std::initializer_list<const ffglex::RenderTarget*> targets) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    for (const ffglex::RenderTarget* target : targets) {
        if (!target->valid()) continue;
        ffglex::ScopedFBOBinding bound(target->framebuffer());
        ffglex::ScopedViewport viewport(0, 0, target->width(), target->height());
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

bool FrameTargets::allocateFields(Size size, bool motion, bool genericInertia, bool* recreated) {
    *recreated = false;
    // The size alone stands for all the field targets, since fieldSize is stored only after each
    // creation succeeded.
    if (size == fieldSize && maskFieldRaw.valid()) return true;
    *recreated = true;
    // Forgotten before anything is made: if a later creation fails, the stored size no longer
    // matches and the next call starts over.
    fieldSize = Size{};

    fieldSlopes.release();  // made again at the new size when a look needs them
    fieldSlopesMask.release();
    fieldBlurPairs.release();
    bool ok = createLabelled(maskFieldRaw, size, kField, labels, "maskFieldRaw") &&
              createPair(maskField, size, kField, labels, {{"maskField[0]", "maskField[1]"}});
    // The mask pair is not cleared, unlike the motion and physics pairs; restarting its warm-up
    // marks the contents as new.
    maskField.restartWarmUp();

    if (ok && motion) {
        ok = createPair(motionField, size, kField, labels, {{"motionField[0]", "motionField[1]"}});
        clearTargets({&motionField[0], &motionField[1]});
        motionField.restartWarmUp();
    }
    constexpr PairNames kPhysField{{"physField[0]", "physField[1]"}}, kPhysVTex{{"physVTex[0]", "physVTex[1]"}};
    // Each turn makes one half of both physics pairs, as they flip together. The single inertia
    // target is made in the first turn only, and a failure ends the loop.
    for (int k = 0; ok && k < 2; ++k) {
        ok = createLabelled(physField[k], size, kField, labels, kPhysField.names[k]) &&
             createLabelled(physVTex[k], size, kField, labels, kPhysVTex.names[k]);
        if (ok && k == 0 && genericInertia) ok = createLabelled(inertiaField, size, kField, labels, "inertiaField");
        clearTargets({&physField[k], &physVTex[k]});
    }
    physField.restartWarmUp();

    if (ok) fieldSize = size;
    return ok;
}

// Needs no size check: allocateFields releases these three whenever the grid changes, so targets
// that exist have the right size. Call it after allocateFields, which sets fieldSize.
bool FrameTargets::ensureFieldSlopes() {
    if (fieldSlopes.valid() && fieldSlopesMask.valid() && fieldBlurPairs.valid()) return true;
    // Full floats: a sum or difference of two half-float texels is exact in them. A border
    // of a texel all round (of two before the grid for the pairs).
    const Size size = fieldSlopesSize(fieldSize);
    const bool ok = createLabelled(fieldSlopes, size, GL_RGBA32F, labels, "fieldSlopes") &&
                    createLabelled(fieldSlopesMask, size, GL_RG32F, labels, "fieldSlopesMask") &&
                    createLabelled(fieldBlurPairs, size, GL_RGBA32F, labels, "fieldBlurPairs");
    // All three or none: a partial set is dropped so that it does not hold memory until the next
    // attempt.
    if (!ok) {
        fieldSlopes.release();
        fieldSlopesMask.release();
        fieldBlurPairs.release();
    }
    return ok;
}

// Each old half is released just before its replacement is made, so old and new textures of one
// half are not held together.
bool FrameTargets::ensureStab(Size size) {
    if (size == stabSize && stabTex.valid()) return true;
    stabTex[0].release();
    const bool first = createLabelled(stabTex[0], size, GL_RGBA8, labels, "stabTex[0]");
    stabTex[1].release();
    const bool second = first && createLabelled(stabTex[1], size, GL_RGBA8, labels, "stabTex[1]");
    // The reveal pair has the stab size, so it goes too; ensureReveal makes it again at the new
    // size.
    revealField.release();
    // Stored even after a failure; the validity test at the top is what makes the next call try
    // again.
    stabSize = size;
    stabTex.restartWarmUp();
    revealField.restartWarmUp();
    return first && second;
}

bool FrameTargets::ensureReveal() {
    // Half 0 tells whether the pair was made at all, since a failed creation releases both halves
    // below.
    if (revealField[0].valid()) return revealField.valid();
    const bool ok = createPair(revealField, stabSize, GL_RGBA8, labels, {{"revealField[0]", "revealField[1]"}});
    revealField.restartWarmUp();
    if (!ok) {
        revealField.release();
        return false;
    }
    // The reveal pass reads its history even while warming up: start it empty.
    clearTargets({&revealField[0], &revealField[1]});
    return true;
}

bool FrameTargets::ensurePre(Size size, GLenum format) {
    // The format counts only when the table is acquired; a held table of the same size is kept.
    if (size == preSize && preTex.held()) return true;
    const bool ok = acquireSharedTarget(preTex, size.width, size.height, format, {labels, "preTex"});
    preSize = ok ? size : Size{};
    return ok;
}

// Half floats hold every 1/255 step of a colour in 0..1, which is all the output keeps.
bool FrameTargets::ensureScatter(Size size) {
    if (size == scatterSize && scatterTex.valid()) return true;
    const bool ok = createLabelled(scatterTex, size, GL_RGBA16F, labels, "scatterTex");
    // An empty size after a failure keeps the next call from taking the early return.
    scatterSize = ok ? size : Size{};
    return ok;
}

bool FrameTargets::ensureState(Size size, bool* recreated) {
    *recreated = false;
    if (size == stateSize && stateTex.valid()) return true;
    const bool ok = createPair(stateTex, size, GL_RGBA16F, labels, {{"stateTex[0]", "stateTex[1]"}});
    stateSize = ok ? size : Size{};
    // New texture storage has undefined contents, and the state pass carries its memory on from
    // frame to frame, so it must start from zero.
    if (ok) clearTargets({&stateTex[0], &stateTex[1]});
    *recreated = ok;
    return ok;
}

void FrameTargets::release() {
    maskFieldRaw.release();
    maskField.release();
    motionField.release();
    physVTex.release();
    physField.release();
    inertiaField.release();
    fieldSlopes.release();
    fieldSlopesMask.release();
    fieldBlurPairs.release();
    stabTex.release();
    revealField.release();
    echo.release();
    // Shared targets go back through the cache, as other instances in the context may still use
    // them.
    releaseSharedTarget(preTex);
    scatterTex.release();
    stateTex.release();
    releaseSharedTarget(scaledTex);
    releaseSharedTarget(fxTex);
    // With the sizes emptied, the next frame's requests find no match and make their targets anew.
    fieldSize = stabSize = preSize = scatterSize = stateSize = scaledSize = Size{};
}

}  // namespace fx
