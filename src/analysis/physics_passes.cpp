#include "analysis/physics_passes.h"

#include "ffgl/pass.h"
#include "ffgl/scoped_bindings.h"

#include <embedded_shaders.h>

#include <iterator>
#include <type_traits>

namespace fx::analysis {

namespace {

constexpr GLuint kNeighbourUnit = 3;
constexpr GLuint kFlowLowUnit = 4;
constexpr GLuint kFlowHighUnit = 5;
constexpr GLuint kTraceUnit = 6;

// The window pass's grid for a field grid of `texels` on one side: three blocks for every
// six texels, the last run of six filled up.
int blocksFor(int texels) { return 3 * ((texels + 5) / 6); }

std::string padDefine() { return "#define FX_SIGNAL_PAD " + std::to_string(kSignalPad) + "\n"; }

// `text` with `defines` after its version line and the Lucas-Kanade solve after its
// opening comment, which stays the first thing the program says of itself.
std::string withSolve(const std::string& text, const std::string& defines) {
    size_t line = text.find('\n') + 1;
    while (text.compare(line, 2, "//") == 0) line = text.find('\n', line) + 1;
    return withDefines(text.substr(0, line) + fx::glsl::body_physics_solve + text.substr(line), defines);
}

}  // namespace

std::string bodyPhysicsText(bool signalTaps) {
    return withSolve(fx::glsl::body_physics, signalTaps ? "#define FX_SIGNAL_TAPS 1\n" + padDefine() : "");
}

std::string bodyPhysicsWindowText() {
    return withSolve(fx::glsl::body_physics_window, padDefine());
}

std::string bodyPhysicsSignalText() { return withDefines(fx::glsl::body_physics_signal, padDefine()); }

bool BodyPhysicsPass::compile(const ffglex::DebugLabels& labels) {
    labels_ = labels;
    output_.label(labels, "body physics outputs");
    if (!nearest_.valid()) nearest_ = ffglex::nearestTexelSampler();
    return nearest_.valid() &&
           fieldTaps_.compile(bodyPhysicsText(false), {{"fieldTex", 0}, {"physTex", 1}, {"physVTex", 2}}, labels,
                              "body physics (field taps)") &&
           signalTaps_.compile(bodyPhysicsText(true), {{"fieldTex", 0},
                                                       {"physTex", 1},
                                                       {"physVTex", 2},
                                                       {"neighbourTex", kNeighbourUnit},
                                                       {"flowLowTex", kFlowLowUnit},
                                                       {"flowHighTex", kFlowHighUnit},
                                                       {"traceTex", kTraceUnit}},
                               labels, "body physics (signal taps)") &&
           signalPass_.compile(bodyPhysicsSignalText(), {{"fieldTex", 0}, {"physTex", 1}, {"physVTex", 2}}, labels,
                               "body physics signal") &&
           windowPass_.compile(bodyPhysicsWindowText(), {{"signalTex", 0}, {"signalTexels", 1}}, labels,
                               "body physics window");
}

void BodyPhysicsPass::release() {
    fieldTaps_.release();
    signalTaps_.release();
    signalPass_.release();
    windowPass_.release();
    signal_.release();
    neighbours_.release();
    for (ffglex::RenderTarget& target : window_) target.release();
    output_.release();
    nearest_.reset();
}

bool BodyPhysicsPass::signalReady(int width, int height) {
    const int w = width + 2 * kSignalPad, h = height + 2 * kSignalPad;
    if (signal_.valid() && signal_.width() == w && signal_.height() == h && window_[2].valid()) return true;
    neighbours_.release();
    for (ffglex::RenderTarget& target : window_) target.release();
    if (!signal_.create(w, h, GL_RGBA32F) || !neighbours_.create(w, h, GL_RGBA16F)) return false;
    signal_.label(labels_, "physics signal");
    neighbours_.label(labels_, "physics neighbours");
    static constexpr const char* kWindowNames[std::extent_v<decltype(window_)>] = {
        "physics flows (sub-texels 0-1)", "physics flows (sub-texels 2-3)", "physics traces"};
    for (std::size_t k = 0; k < std::size(window_); ++k) {
        if (!window_[k].create(blocksFor(width), blocksFor(height), GL_RGBA32F)) return false;
        window_[k].label(labels_, kWindowNames[k]);
    }
    return true;
}

void BodyPhysicsPass::setSignalTexel(ffglex::Program& program) const {
    program.setVec2("signalTexel", 1.0f / static_cast<float>(signal_.width()),
                    1.0f / static_cast<float>(signal_.height()));
}

bool BodyPhysicsPass::drawSignal(GLuint maskField, GLuint lastVelocity, GLuint lastSpring,
                                 const PhysicsUniforms& uniforms, const ffglex::Quad& quad) {
    {
        const ffglex::ScopedSamplerBinding wholeTexels[] = {{0, nearest_.id()}, {1, nearest_.id()}, {2, nearest_.id()}};
        if (!output_.draw({signal_, neighbours_}, signalPass_.program(), quad,
                          {{0, maskField}, {1, lastVelocity}, {2, lastSpring}}))
            return false;
    }
    ffglex::Program& window = windowPass_.program();
    setSignalTexel(window);
    window.setVec2("fieldTexel", uniforms.fieldTexel.x, uniforms.fieldTexel.y);
    window.setFloat("dt", uniforms.dt);
    const ffglex::ScopedSamplerBinding wholeTexels{1, nearest_.id()};
    return output_.draw({window_[0], window_[1], window_[2]}, window, quad,
                        {{0, signal_.texture()}, {1, signal_.texture()}});
}

bool BodyPhysicsPass::draw(ffglex::PingPong& physV, ffglex::PingPong& phys, GLuint maskField,
                           const PhysicsUniforms& uniforms, const ffglex::Quad& quad, PhysicsTaps taps) {
    const ffglex::RenderTarget& target = physV.older();
    const GLuint lastVelocity = phys.newest().texture();
    const GLuint lastSpring = physV.newest().texture();
    const bool signal = taps == PhysicsTaps::Signal && signalReady(target.width(), target.height()) &&
                        drawSignal(maskField, lastVelocity, lastSpring, uniforms, quad);
    ffglex::Program& program = (signal ? signalTaps_ : fieldTaps_).program();
    // With the signal taps the window pass has solved the windows: no texel size here.
    if (!signal) program.setVec2("fieldTexel", uniforms.fieldTexel.x, uniforms.fieldTexel.y);
    program.setFloat("dt", uniforms.dt);
    program.setFloat("warm", phys.warm());
    program.setFloat("inertia", uniforms.inertia);
    if (!signal)
        return output_.draw({target, phys.older()}, program, quad,
                            {{0, maskField}, {1, lastVelocity}, {2, lastSpring}});
    setSignalTexel(program);
    // The window pass's results are read at their texel centres: whole texels.
    const ffglex::ScopedSamplerBinding wholeTexels[] = {
        {kFlowLowUnit, nearest_.id()}, {kFlowHighUnit, nearest_.id()}, {kTraceUnit, nearest_.id()}};
    return output_.draw({target, phys.older()}, program, quad,
                        {{0, maskField},
                         {1, lastVelocity},
                         {2, lastSpring},
                         {kNeighbourUnit, neighbours_.texture()},
                         {kFlowLowUnit, window_[0].texture()},
                         {kFlowHighUnit, window_[1].texture()},
                         {kTraceUnit, window_[2].texture()}});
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

bool InertiaLowpassPass::compile(const ffglex::DebugLabels& labels) {
    return program_.compile(fx::glsl::inertia_lowpass, {{"physTex", 0}}, labels, "inertia low-pass");
}

void InertiaLowpassPass::run(const ffglex::RenderTarget& inertiaField, GLuint physField, float aspYX,
                             const ffglex::Quad& quad) {
    if (!program_.valid() || !inertiaField.valid()) return;
    ffglex::Program& program = program_.program();
    program.setFloat("aspYX", aspYX);
    ffglex::drawPass(inertiaField, program, quad, {{0, physField}});
}

}  // namespace fx::analysis
