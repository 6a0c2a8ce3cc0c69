#include "analysis/physics_passes.h"

#include "ffgl/pass.h"
#include "ffgl/scoped_bindings.h"

#include <embedded_shaders.h>

namespace fx::analysis {

namespace {

constexpr GLuint kSignalUnit = 3;
constexpr GLuint kNeighbourUnit = 4;

std::string padDefine() { return "#define FX_SIGNAL_PAD " + std::to_string(kSignalPad) + "\n"; }

}  // namespace

std::string bodyPhysicsText(bool signalTaps) {
    return withDefines(fx::glsl::body_physics, signalTaps ? "#define FX_SIGNAL_TAPS 1\n" + padDefine() : "");
}

std::string bodyPhysicsSignalText() { return withDefines(fx::glsl::body_physics_signal, padDefine()); }

bool BodyPhysicsPass::compile() {
    if (!nearest_.valid()) nearest_ = ffglex::nearestTexelSampler();
    return nearest_.valid() &&
           fieldTaps_.compile(bodyPhysicsText(false), {{"fieldTex", 0}, {"physTex", 1}, {"physVTex", 2}}) &&
           signalTaps_.compile(bodyPhysicsText(true), {{"fieldTex", 0},
                                                       {"physTex", 1},
                                                       {"physVTex", 2},
                                                       {"signalTex", kSignalUnit},
                                                       {"neighbourTex", kNeighbourUnit}}) &&
           signalPass_.compile(bodyPhysicsSignalText(), {{"fieldTex", 0}, {"physTex", 1}, {"physVTex", 2}});
}

void BodyPhysicsPass::release() {
    fieldTaps_.release();
    signalTaps_.release();
    signalPass_.release();
    signal_.release();
    neighbours_.release();
    output_.release();
    nearest_.reset();
}

bool BodyPhysicsPass::signalReady(int width, int height) {
    const int w = width + 2 * kSignalPad, h = height + 2 * kSignalPad;
    if (signal_.valid() && signal_.width() == w && signal_.height() == h) return true;
    neighbours_.release();
    return signal_.create(w, h, GL_RGBA32F) && neighbours_.create(w, h, GL_RGBA16F);
}

bool BodyPhysicsPass::drawSignal(GLuint maskField, GLuint lastVelocity, GLuint lastSpring,
                                 const ffglex::Quad& quad) {
    const ffglex::ScopedSamplerBinding wholeTexels[] = {{0, nearest_.id()}, {1, nearest_.id()}, {2, nearest_.id()}};
    return output_.draw(signal_, neighbours_, signalPass_.program(), quad,
                        {{0, maskField}, {1, lastVelocity}, {2, lastSpring}});
}

bool BodyPhysicsPass::draw(ffglex::PingPong& physV, ffglex::PingPong& phys, GLuint maskField,
                           const PhysicsUniforms& uniforms, const ffglex::Quad& quad, PhysicsTaps taps) {
    const ffglex::RenderTarget& target = physV.older();
    const GLuint lastVelocity = phys.newest().texture();
    const GLuint lastSpring = physV.newest().texture();
    const bool signal = taps == PhysicsTaps::Signal && signalReady(target.width(), target.height()) &&
                        drawSignal(maskField, lastVelocity, lastSpring, quad);
    ffglex::Program& program = (signal ? signalTaps_ : fieldTaps_).program();
    program.setVec2("fieldTexel", uniforms.fieldTexel.x, uniforms.fieldTexel.y);
    program.setFloat("dt", uniforms.dt);
    program.setFloat("warm", phys.warm());
    program.setFloat("inertia", uniforms.inertia);
    if (!signal)
        return output_.draw(target, phys.older(), program, quad, {{0, maskField}, {1, lastVelocity}, {2, lastSpring}});
    program.setVec2("signalTexel", 1.0f / static_cast<float>(signal_.width()),
                    1.0f / static_cast<float>(signal_.height()));
    return output_.draw(target, phys.older(), program, quad,
                        {{0, maskField},
                         {1, lastVelocity},
                         {2, lastSpring},
                         {kSignalUnit, signal_.texture()},
                         {kNeighbourUnit, neighbours_.texture()}});
}

void BodyPhysicsPass::run(ffglex::PingPong& physV, ffglex::PingPong& phys, GLuint maskField,
                          const PhysicsUniforms& uniforms, const ffglex::Quad& quad, PhysicsTaps taps) {
    if (!valid() || !physV.valid() || !phys.valid()) return;
    if (!draw(physV, phys, maskField, uniforms, quad, taps)) return;
    physV.flip();
    phys.flip();
    physV.countPass();
    phys.countPass();
}

bool InertiaLowpassPass::compile() { return program_.compile(fx::glsl::inertia_lowpass, {{"physTex", 0}}); }

void InertiaLowpassPass::run(const ffglex::RenderTarget& inertiaField, GLuint physField, float aspYX,
                             const ffglex::Quad& quad) {
    if (!program_.valid() || !inertiaField.valid()) return;
    ffglex::Program& program = program_.program();
    program.setFloat("aspYX", aspYX);
    ffglex::drawPass(inertiaField, program, quad, {{0, physField}});
}

}  // namespace fx::analysis
