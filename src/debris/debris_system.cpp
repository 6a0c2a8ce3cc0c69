/*
 * Advances the debris by one frame and draws it. The simulation reads the newest state and writes
 * the older copies, the atlas step reads those fresh copies, and a single flip then makes both
 * current for the reach and composite steps. Simulation, atlas and reach draw into targets owned
 * here, while the composite goes into the caller's framebuffer. When programs or targets are
 * missing, run returns before any draw or flip.
 */
#include "debris/debris_system.h"

#include "ffgl/debug_labels.h"
#include "ffgl/pass.h"
#include "ffgl/scoped_bindings.h"

#include <initializer_list>
#include <string_view>

namespace fx::debris {
namespace {

struct SamplerTexture {
    const char* sampler;
    GLuint texture;
};

// Puts each texture on the unit of its place in the list and points its sampler there.
ffglex::TextureUnitList bindSamplers(ffglex::Program& program, std::initializer_list<SamplerTexture> samplers) {
    ffglex::TextureUnitList units;
    GLuint unit = 0;
    for (const SamplerTexture& s : samplers) {
        // Sampler and texture must get the same number, so the unit advances only after both have
        // used it. In drawAtlas this puts fxTex on 0, prevAtlas on 1, s0Tex on 2 and s2Tex on 3.
        program.setInt(s.sampler, static_cast<int>(unit));
        units.add(unit++, s.texture);
    }
    return units;
}

// Material values only some shapes' composite variants read: the others are not sent
// them (their variant has no such uniform).
struct ShapeOnlyUniform {
    const char* name;
    // A uniform with a single reader repeats its shape, as {4, 4} does, because compositeReads
    // tests both entries.
    int shapes[2];
};
constexpr ShapeOnlyUniform kShapeOnlyUniforms[] = {
    {"mAdditive", {4, 4}},  // the gas cloud's glow
    {"mTwinkle", {5, 6}},   // lights and sparks
};

// A name absent from the table counts as read by every variant. With shape 5, mTwinkle is sent and
// mAdditive is not; with shape 4 it is the other way round.
bool compositeReads(int shape, const char* name) {
    for (const ShapeOnlyUniform& u : kShapeOnlyUniforms)
        if (std::string_view(u.name) == name) return shape == u.shapes[0] || shape == u.shapes[1];
    return true;
}

// What the reach pass and the composite both need to place the pieces on the viewport.
void setReachUniforms(ffglex::Program& program, const DebrisFrame& frame) {
    // One setter serves both programs to keep them in step: with a different interval or size, the
    // reach could miss tiles that the composite's pieces cover.
    program.setFloat("lastDt", frame.dt);
    program.setFloat("aspect", frame.aspect);
    program.setVec2("outSize", static_cast<float>(frame.viewportWidth), static_cast<float>(frame.viewportHeight));
    program.setFloat("tileSize", static_cast<float>(kReachTile));
}

}  // namespace

bool DebrisSystem::ensureTargets(int width, int height, const ffglex::DebugLabels& labels) {
    // The size is only recorded, as the targets have fixed dimensions. A size of zero or less, or
    // a failed allocation, leaves the earlier record unchanged.
    if (width <= 0 || height <= 0 || !targets_.ensure(labels)) return false;
    debrisWidth_ = width;
    debrisHeight_ = height;
    return true;
}

void DebrisSystem::release() {
    programs_.release();
    targets_.release();
    tiles_.reset();
    debrisWidth_ = debrisHeight_ = 0;
}

void DebrisSystem::run(const DebrisFrame& frame, const ffglex::Quad& quad) {
    // Programs and the reach target are made here when missing, but the state and atlas must
    // already exist through ensureTargets. The tests run in this order, so a failed build
    // allocates no reach target.
    if (!programs_.ensure(frame.material.mShape, frame.labels) || !targets_.valid() ||
        !targets_.ensureReach(frame.viewportWidth, frame.viewportHeight, frame.labels))
        return;
    {
        const ffglex::ScopedDebugGroup group(frame.labels, "debris/simulation");
        simulate(frame, quad);
    }
    {
        const ffglex::ScopedDebugGroup group(frame.labels, "debris/atlas");
        drawAtlas(frame, quad);
    }
    // The flip belongs exactly here. Before the atlas step, olderState would name last frame's
    // pieces; after the reach step, reach and composite would work from pieces one step behind.
    targets_.flip();
    {
        const ffglex::ScopedDebugGroup group(frame.labels, "debris/reach");
        findReach(frame, quad);
    }
    const ffglex::ScopedDebugGroup group(frame.labels, "debris/composite");
    composite(frame, quad);
}

void DebrisSystem::simulate(const DebrisFrame& frame, const ffglex::Quad& quad) {
    ffglex::Program& program = programs_.simulation();
    const ffglex::TextureUnitList units = bindSamplers(program, {
        {"fxTex", frame.fxTex},
        {"s0Tex", targets_.newestState(0).texture()},
        {"s1Tex", targets_.newestState(1).texture()},
        {"s2Tex", targets_.newestState(2).texture()},
        {"physTex", frame.physField},
        {"fieldTex", frame.maskField},
        {"motionTex", frame.motionField},
        {"s3Tex", targets_.newestState(3).texture()},
    });
    program.setFloat("useMotion", frame.useMotion ? 1.0f : 0.0f);
    program.setFloat("dt", frame.dt);
    program.setFloat("amount", frame.amount);
    program.setFloat("inertia", frame.inertia);
    program.setFloat("seed", frame.seed);
    program.setFloat("aspect", frame.aspect);
    for (const FloatUniform& uniform : simulationUniforms(frame.material, frame.collide, frame.ground))
        program.setFloat(uniform.name, uniform.value);

    // Every stage reads the same current state and keeps one quarter of the update.
    for (int stage = 0; stage < kStateTextures; ++stage) {
        // Uniform values stay in the program between draws, so only the stage number changes from
        // one quarter to the next.
        program.setFloat("stage", static_cast<float>(stage));
        // Reading only newest copies and writing only older ones keeps a texture from being both
        // input and output, and makes the result independent of the stages' order.
        ffglex::drawPass(targets_.olderState(stage), program, quad, units);
    }
}

void DebrisSystem::drawAtlas(const DebrisFrame& frame, const ffglex::Quad& quad) {
    ffglex::Program& program = programs_.atlas();
    // The atlas pair has not flipped yet, so its newest member is still last frame's picture,
    // while the pieces come from the older state copies.
    const ffglex::TextureUnitList units = bindSamplers(program, {
        {"fxTex", frame.fxTex},
        {"prevAtlas", targets_.newestAtlas().texture()},
        {"s0Tex", targets_.olderState(0).texture()},  // just written
        {"s2Tex", targets_.olderState(2).texture()},
    });
    program.setFloat("aspect", frame.aspect);
    ffglex::drawPass(targets_.olderAtlas(), program, quad, units);
}

void DebrisSystem::findReach(const DebrisFrame& frame, const ffglex::Quad& quad) {
    ffglex::Program& program = programs_.reach();
    const ffglex::TextureUnitList units = bindSamplers(program, {
        {"s0Tex", targets_.newestState(0).texture()},
        {"s1Tex", targets_.newestState(1).texture()},
        {"s2Tex", targets_.newestState(2).texture()},
        {"s3Tex", targets_.newestState(3).texture()},
    });
    setReachUniforms(program, frame);
    const DebrisMaterial& m = frame.material;
    program.setFloat("mStretch", m.mStretch);
    program.setFloat("mExpand", m.mExpand);
    program.setFloat("mFlutA", m.mFlutA);
    program.setFloat("mFlutW", m.mFlutW);
    program.setFloat("mQuant", m.mQuant);
    // Sent whatever the shape, unlike in the composite, because one reach program serves all
    // shapes.
    program.setFloat("mTwinkle", m.mTwinkle);
    // Reduced in the same way as the composite's compiled-in shape, so both agree: a preset value
    // of 12 reaches both as 8.
    program.setInt("mShape", shapeVariant(m.mShape));
    ffglex::drawPass(targets_.reach(), program, quad, units);
}

void DebrisSystem::composite(const DebrisFrame& frame, const ffglex::Quad& quad) {
    ffglex::Program& program = programs_.render(frame.material.mShape);
    const ffglex::TextureUnitList units = bindSamplers(program, {
        {"fxTex", frame.fxTex},
        {"atlasTex", targets_.newestAtlas().texture()},
        {"s0Tex", targets_.newestState(0).texture()},
        {"s1Tex", targets_.newestState(1).texture()},
        {"s2Tex", targets_.newestState(2).texture()},
        {"s3Tex", targets_.newestState(3).texture()},
        {"reachTex", targets_.reach().texture()},
    });
    setReachUniforms(program, frame);
    program.setFloat("ptime", frame.ptime);
    for (const FloatUniform& uniform : renderUniforms(frame.material))
        if (compositeReads(shapeVariant(frame.material.mShape), uniform.name)) program.setFloat(uniform.name, uniform.value);

    ffglex::Program& picture = programs_.picture();
    picture.setInt("fxTex", 0);  // the first unit above
    // A core profile needs a vertex array bound to draw, even without attributes. It is made on
    // first use, and again after release has reset it.
    if (!tiles_.valid()) tiles_ = ffglex::VertexArray::create();

    // Into the framebuffer the caller has bound (the host's), over its whole viewport: the
    // picture alone, then the pieces over the tiles they reach (the vertex stage folds the
    // others away, so nothing waits for the reach on the CPU).
    ffglex::ScopedViewport viewport(frame.viewportX, frame.viewportY, frame.viewportWidth, frame.viewportHeight);
    ffglex::ScopedTextureUnits boundTextures(units);
    {
        ffglex::ScopedShaderBinding boundPicture(picture.id());
        quad.draw();
    }
    ffglex::ScopedShaderBinding boundProgram(program.id());
    ffglex::ScopedVAOBinding boundTiles(tiles_.id());
    // Two triangles per reach tile: a 1920 x 1080 viewport has 120 x 68 tiles, so 48960 vertices.
    glDrawArrays(GL_TRIANGLES, 0, 6 * targets_.reach().width() * targets_.reach().height());
}

}  // namespace fx::debris
