#include "ffgl/effect.h"

#include "ffgl/input_record.h"
#include "ffgl/scoped_bindings.h"
#include "platform/platform.h"

namespace ffglqs {
namespace {

constexpr char kVertexShader[] = R"(#version 410 core
layout(location = 0) in vec4 vPosition;
layout(location = 1) in vec2 vUV;
uniform vec2 maxUV;
out vec2 i_uv;
void main() {
    gl_Position = vPosition;
    i_uv = vUV * maxUV;
}
)";

// The default uniforms every effect program may read, in both of its stages.
constexpr char kDefaultUniforms[] = R"(uniform vec2 resolution;
uniform float time;
uniform float deltaTime;
uniform int frame;
uniform float bpm;
uniform float phase;
uniform sampler2D inputTexture;
)";

// What each stage adds: the fragment stage reads i_uv and writes fragColor; a vertex stage
// that runs effect code writes i_uv and keeps a local fragColor for the body to assign.
constexpr char kFragmentStage[] = "#version 410 core\nout vec4 fragColor;\nin vec2 i_uv;\n";
constexpr char kEffectVertexStage[] = "#version 410 core\nout vec2 i_uv;\nvec4 fragColor;\n";

std::string withParameterUniforms(const char* stage, const ParamList& params, const std::string& text) {
    std::string source = std::string(stage) + kDefaultUniforms;
    for (const auto& param : params) source += "uniform float " + param->name() + ";\n";
    source += text;
    return source;
}

}  // namespace

Effect::Effect() : frameClock_(fx::platform::monotonicNanoseconds()) {}

Effect::~Effect() = default;

const char* Effect::VertexShaderSource() { return kVertexShader; }

std::string Effect::FragmentSourceFor(const std::string& text) const {
    return withParameterUniforms(kFragmentStage, params_, text);
}

std::string Effect::VertexSourceFor(const std::string& text) const {
    return withParameterUniforms(kEffectVertexStage, params_, text);
}

FFResult Effect::InitGL(const FFGLViewportStruct& viewport) {
    viewport_ = viewport;
    debugLabels_ = ffglex::DebugLabels::forCurrentContext();
    const bool compiled = mainShader_.compile(kVertexShader, MainFragmentSource());
    mainShader_.label(debugLabels_, "main program");
    const bool ready = compiled && quad_.create() && Init() == ffgl::kSuccess;
    if (ready) return ffgl::kSuccess;
    DeInitGL();
    return ffgl::kFail;
}

void Effect::DeInitGL() {
    mainShader_.release();
    quad_.release();
    Clean();
}

void Effect::SendDefaultUniforms(ffglex::Program& program) const {
    program.setVec2("resolution", static_cast<float>(viewport_.width), static_cast<float>(viewport_.height));
    program.setFloat("time", frameClock_.time());
    program.setFloat("deltaTime", frameClock_.deltaTime());
    program.setInt("frame", frameClock_.frame());
    program.setFloat("bpm", bpm_);
    program.setFloat("phase", barPhase_);
    for (const auto& param : params_) program.setFloat(param->name().c_str(), param->value());
}

void Effect::SendFrameUniforms(ffglex::Program& program, const FFGLTextureStruct& input) const {
    SendDefaultUniforms(program);
    const ffglex::UvExtent maxUV = ffglex::maxUVFor(input);
    program.setVec2("maxUV", maxUV.x, maxUV.y);
}

FFResult Effect::ProcessOpenGL(const ProcessOpenGLStruct& frame) {
    // The clock steps before the input is looked at: a call that cannot draw still counts,
    // so the next drawn frame's `frame` and `deltaTime` follow the host's calls.
    frameClock_.step(fx::platform::monotonicNanoseconds(), hostTime_, ffglex::demoClockEnabled());
    const FFGLTextureStruct* input = ffglex::usableInput(frame);
    if (!input || !mainShader_.valid()) return ffgl::kFail;
    ffglex::Program& program = FrameProgram();
    SendFrameUniforms(program, *input);
    ffglex::ScopedShaderBinding bound(program.id());
    return Render(frame);
}

}  // namespace ffglqs
