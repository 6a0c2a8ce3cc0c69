/*
 * Makes, remakes and frees the textures one effect instance renders into. The allocating methods
 * return early when what they hold still fits, so a pass can call them each frame and pay only on
 * a change. Sizes are remembered beside the targets, and two methods build on a size set by
 * another: ensureFieldSlopes reads the one from allocateFields, ensureReveal the one from
 * ensureStab, so those must have run first. After release every remembered size is empty and the
 * next calls create everything anew.
 */
#include "framework/frame_targets.h"

#include "ffgl/scoped_bindings.h"

namespace fx {
namespace {

constexpr GLenum kField = GL_RGBA16F;

// Both textures go before either is made: if the first creation fails, the second is not
// attempted, and no texture of the old size stays behind in the pair.
bool createPair(ffglex::PingPong& pair, Size size, GLenum format) {
    pair.release();
    return pair[0].create(size.width, size.height, format) && pair[1].create(size.width, size.height, format);
}

}  // namespace

void clearTargets(std::initializer_list<const ffglex::RenderTarget*> targets) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    for (const ffglex::RenderTarget* target : targets) {
        // Callers clear without checking that creation worked, so a target that does not exist is
        // passed over.
        if (!target->valid()) continue;
        ffglex::ScopedFBOBinding bound(target->framebuffer());
        ffglex::ScopedViewport viewport(0, 0, target->width(), target->height());
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

bool FrameTargets::allocateFields(Size size, bool motion, bool genericInertia, bool* recreated) {
    *recreated = false;
    // The two flags are not compared here. They take effect only when the fields are made, so they
    // must stay the same while the targets live.
    if (size == fieldSize && maskFieldRaw.valid()) return true;
    *recreated = true;
    // Forgotten until everything below has succeeded, so a failure part way makes the next call
    // start over instead of returning early.
    fieldSize = Size{};

    fieldSlopes.release();  // made again at the new size when a look needs them
    fieldSlopesMask.release();
    fieldBlurPairs.release();
    bool ok = maskFieldRaw.create(size.width, size.height, kField) && createPair(maskField, size, kField);
    maskField.restartWarmUp();

    if (ok && motion) {
        ok = createPair(motionField, size, kField);
        clearTargets({&motionField[0], &motionField[1]});
        motionField.restartWarmUp();
    }
    for (int k = 0; ok && k < 2; ++k) {
        ok = physField[k].create(size.width, size.height, kField) && physVTex[k].create(size.width, size.height, kField);
        // The inertia field is a single target, not a pair, so it is made in the first round only.
        if (ok && k == 0 && genericInertia) ok = inertiaField.create(size.width, size.height, kField);
        clearTargets({&physField[k], &physVTex[k]});
    }
    physField.restartWarmUp();

    if (ok) fieldSize = size;
    return ok;
}

bool FrameTargets::ensureFieldSlopes() {
    // No size test is needed: allocateFields releases all three when the grid changes, so valid
    // ones have the right size.
    if (fieldSlopes.valid() && fieldSlopesMask.valid() && fieldBlurPairs.valid()) return true;
    // Full floats: a sum or difference of two half-float texels is exact in them. A border
    // of a texel all round (of two before the grid for the pairs).
    const Size size = fieldSlopesSize(fieldSize);
    const bool ok = fieldSlopes.create(size.width, size.height, GL_RGBA32F) &&
                    fieldSlopesMask.create(size.width, size.height, GL_RG32F) &&
                    fieldBlurPairs.create(size.width, size.height, GL_RGBA32F);
    // All three or none: a partial set is given back at once.
    if (!ok) {
        fieldSlopes.release();
        fieldSlopesMask.release();
        fieldBlurPairs.release();
    }
    return ok;
}

bool FrameTargets::ensureStab(Size size) {
    if (size == stabSize && stabTex.valid()) return true;
    stabTex[0].release();
    const bool first = stabTex[0].create(size.width, size.height, GL_RGBA8);
    stabTex[1].release();
    const bool second = first && stabTex[1].create(size.width, size.height, GL_RGBA8);
    // ensureReveal looks only at whether its pair exists, so a pair of the old size must not
    // survive this point.
    revealField.release();
    // Recorded even after a failed creation; the valid() test at the top is what makes the next
    // call try again.
    stabSize = size;
    stabTex.restartWarmUp();
    revealField.restartWarmUp();
    return first && second;
}

bool FrameTargets::ensureReveal() {
    if (revealField[0].valid()) return revealField.valid();
    const bool ok = createPair(revealField, stabSize, GL_RGBA8);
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
    // Only the size is compared, so a different format at the same size does not replace the held
    // target.
    if (size == preSize && preTex.held()) return true;
    const bool ok = acquireSharedTarget(preTex, size.width, size.height, format);
    preSize = ok ? size : Size{};
    return ok;
}

// Half floats hold every 1/255 step of a colour in 0..1, which is all the output keeps.
bool FrameTargets::ensureScatter(Size size) {
    if (size == scatterSize && scatterTex.valid()) return true;
    const bool ok = scatterTex.create(size.width, size.height, GL_RGBA16F);
    scatterSize = ok ? size : Size{};
    return ok;
}

bool FrameTargets::ensureState(Size size, bool* recreated) {
    *recreated = false;
    if (size == stateSize && stateTex.valid()) return true;
    // Here recreated becomes true only on success, while allocateFields sets it before it starts
    // creating.
    const bool ok = createPair(stateTex, size, GL_RGBA16F);
    stateSize = ok ? size : Size{};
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
    // Shared targets are handed back through the cache's own function, as other instances may
    // still use them.
    releaseSharedTarget(preTex);
    scatterTex.release();
    stateTex.release();
    releaseSharedTarget(scaledTex);
    releaseSharedTarget(fxTex);
    fieldSize = stabSize = preSize = scatterSize = stateSize = scaledSize = Size{};
}

}  // namespace fx
