#include "analysis/physics_passes.h"

#include "ffgl/pass.h"

#include <embedded_shaders.h>

namespace fx::analysis {

namespace {

constexpr GLuint kSignalUnit = 3;

}  // namespace

PhysicsBoxes physicsBoxes(int width, int height) {
    const int b = kPhysicsBorderBand;
    PhysicsBoxes boxes;
    if (width <= 2 * b || height <= 2 * b) {
        boxes.band[0] = {0, 0, width, height};
        return boxes;
    }
    boxes.interior = {b, b, width - 2 * b, height - 2 * b};
    boxes.band[0] = {0, 0, width, b};
    boxes.band[1] = {0, height - b, width, b};
    boxes.band[2] = {0, b, b, height - 2 * b};
    boxes.band[3] = {width - b, b, b, height - 2 * b};
    return boxes;
}

std::string bodyPhysicsText(bool signalTaps) {
    return withDefines(fx::glsl::body_physics, signalTaps ? "#define FX_SIGNAL_TAPS 1\n" : "");
}

bool BodyPhysicsPass::compile() {
    return fieldTaps_.compile(bodyPhysicsText(false), {{"fieldTex", 0}, {"physTex", 1}, {"physVTex", 2}}) &&
           signalTaps_.compile(bodyPhysicsText(true),
                               {{"fieldTex", 0}, {"physTex", 1}, {"physVTex", 2}, {"signalTex", kSignalUnit}}) &&
           signalPass_.compile(fx::glsl::body_physics_signal, {{"fieldTex", 0}, {"physVTex", 2}});
}

void BodyPhysicsPass::release() {
    fieldTaps_.release();
    signalTaps_.release();
    signalPass_.release();
    signal_.release();
    output_.release();
}

bool BodyPhysicsPass::signalReady(int width, int height) {
    if (signal_.valid() && signal_.width() == width && signal_.height() == height) return true;
    return signal_.create(width, height, GL_RGBA32F);
}

bool BodyPhysicsPass::draw(ffglex::PingPong& physV, ffglex::PingPong& phys, GLuint maskField,
                           const ffglex::Quad& quad, PhysicsTaps taps) {
    const ffglex::RenderTarget& target = physV.older();
    const GLuint lastVelocity = phys.newest().texture();
    const GLuint lastSpring = physV.newest().texture();
    if (taps == PhysicsTaps::FieldEverywhere || !signalReady(target.width(), target.height()))
        return output_.draw(target, phys.older(), fieldTaps_.program(), quad,
                            {{0, maskField}, {1, lastVelocity}, {2, lastSpring}});

    ffglex::drawPass(signal_, signalPass_.program(), quad, {{0, maskField}, {2, lastSpring}});
    const PhysicsBoxes boxes = physicsBoxes(target.width(), target.height());
    return output_.draw(target, phys.older(), signalTaps_.program(), quad,
                        {{0, maskField}, {1, lastVelocity}, {2, lastSpring}, {kSignalUnit, signal_.texture()}},
                        {boxes.interior}) &&
           output_.draw(target, phys.older(), fieldTaps_.program(), quad,
                        {{0, maskField}, {1, lastVelocity}, {2, lastSpring}},
                        {boxes.band[0], boxes.band[1], boxes.band[2], boxes.band[3]});
}

void BodyPhysicsPass::run(ffglex::PingPong& physV, ffglex::PingPong& phys, GLuint maskField,
                          const PhysicsUniforms& uniforms, const ffglex::Quad& quad, PhysicsTaps taps) {
    if (!valid() || !physV.valid() || !phys.valid()) return;
    for (AnalysisProgram* program : {&fieldTaps_, &signalTaps_}) {
        ffglex::Program& p = program->program();
        p.setVec2("fieldTexel", uniforms.fieldTexel.x, uniforms.fieldTexel.y);
        p.setFloat("dt", uniforms.dt);
        p.setFloat("warm", phys.warm());
        p.setFloat("inertia", uniforms.inertia);
    }
    if (!draw(physV, phys, maskField, quad, taps)) return;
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
