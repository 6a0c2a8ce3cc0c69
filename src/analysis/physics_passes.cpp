#include "analysis/physics_passes.h"

#include "ffgl/pass.h"

#include <embedded_shaders.h>

namespace fx::analysis {

bool BodyPhysicsPass::compile() {
    return program_.compile(fx::glsl::body_physics, {{"fieldTex", 0}, {"physTex", 1}, {"physVTex", 2}});
}

void BodyPhysicsPass::run(ffglex::PingPong& physV, ffglex::PingPong& phys, GLuint maskField,
                          const PhysicsUniforms& uniforms, const ffglex::Quad& quad) {
    if (!program_.valid() || !physV.valid() || !phys.valid()) return;
    ffglex::Program& program = program_.program();
    program.setVec2("fieldTexel", uniforms.fieldTexel.x, uniforms.fieldTexel.y);
    program.setFloat("dt", uniforms.dt);
    program.setFloat("warm", phys.warm());
    program.setFloat("inertia", uniforms.inertia);
    const GLuint lastVelocity = phys.newest().texture();
    const GLuint lastSpring = physV.newest().texture();
    if (!output_.draw(physV.older(), phys.older(), program, quad,
                      {{0, maskField}, {1, lastVelocity}, {2, lastSpring}}))
        return;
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
