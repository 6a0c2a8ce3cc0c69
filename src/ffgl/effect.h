// The base of every effect instance: its parameter list, main program, quad, host
// timing and the per-frame call into Render.
#pragma once

#include "ffgl/abi.h"
#include "ffgl/debug_labels.h"
#include "ffgl/frame_clock.h"
#include "ffgl/params.h"
#include "ffgl/program.h"
#include "ffgl/quad.h"

#include <memory>
#include <string>

// ffglqs, ffglex and ffgl: the FFGL SDK's namespace names, kept in this one folder.
namespace ffglqs {

using FFResult = uint32_t;

class Effect {
public:
    Effect();
    virtual ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Parameters, in host order.
    void AddParam(std::unique_ptr<Param> param) { params_.add(std::move(param)); }
    ParamList& params() { return params_; }
    const ParamList& params() const { return params_; }

    // The effect's fragment program text; the SDK header and the parameter uniforms go
    // in front of it when it is compiled.
    void SetFragmentShader(std::string text) { fragmentText_ = std::move(text); }
    std::string MainFragmentSource() const { return FragmentSourceFor(fragmentText_); }
    // Any fragment text of this effect as it is compiled: the SDK header and the
    // parameter uniforms, then the text.
    std::string FragmentSourceFor(const std::string& text) const;
    static const char* VertexShaderSource();
    // A vertex text of this effect that holds effect code as it is compiled: the default
    // and parameter uniforms, `i_uv` as the output the fragment header reads, and a plain
    // `fragColor` for effect functions that write it; then the text.
    std::string VertexSourceFor(const std::string& text) const;

    // Host calls.
    FFResult InitGL(const FFGLViewportStruct& viewport);
    void DeInitGL();
    // One host frame: steps the frame clock, then fails when the record has no usable
    // input, else sends the frame's program its uniforms and calls Render.
    FFResult ProcessOpenGL(const ProcessOpenGLStruct& frame);
    void SetTime(double seconds) { hostTime_ = seconds; }
    void SetBeatInfo(float bpm, float barPhase) { bpm_ = bpm; barPhase_ = barPhase; }
    void Resize(const FFGLViewportStruct& viewport) { viewport_ = viewport; }

    // The plug-in's information record, handed over by the dispatcher; null until then.
    void SetPluginInfo(const PluginInfoStruct* info) { pluginInfo_ = info; }
    const PluginInfoStruct* PluginInfo() const { return pluginInfo_; }

    const FFGLViewportStruct& viewport() const { return viewport_; }
    double hostTime() const { return hostTime_; }
    float bpm() const { return bpm_; }
    float barPhase() const { return barPhase_; }
    const ffglex::FrameClock& frameClock() const { return frameClock_; }
    // Whether this instance's context takes debug labels and groups, asked at InitGL.
    const ffglex::DebugLabels& debugLabels() const { return debugLabels_; }

protected:
    // Called after the main program compiled and the quad exists; 0 on success.
    virtual FFResult Init() { return ffgl::kSuccess; }
    // The program that draws this frame: the main program unless an effect picks another
    // made from the same text. ProcessOpenGL sends it the default and parameter uniforms.
    virtual ffglex::Program& FrameProgram() { return mainShader_; }
    // Draws one frame into the framebuffer the host bound, with the frame's program bound
    // and its default and parameter uniforms sent. The record's first input is usable
    // (ffglex::usableInput).
    virtual FFResult Render(const ProcessOpenGLStruct& frame) = 0;
    // Frees what Init and Render made.
    virtual void Clean() {}

    // Sends the default uniforms (resolution, time, deltaTime, frame, bpm, phase) and every
    // parameter value to a program, as the main program gets them each frame.
    void SendDefaultUniforms(ffglex::Program& program) const;
    // What the frame's program gets before Render: the default uniforms, every parameter
    // value and `maxUV` of the input.
    void SendFrameUniforms(ffglex::Program& program, const FFGLTextureStruct& input) const;

    ffglex::Program& mainShader() { return mainShader_; }
    const ffglex::Quad& quad() const { return quad_; }

private:
    ParamList params_;
    std::string fragmentText_;
    ffglex::Program mainShader_;
    ffglex::Quad quad_;
    ffglex::DebugLabels debugLabels_;
    const PluginInfoStruct* pluginInfo_ = nullptr;
    FFGLViewportStruct viewport_{};
    double hostTime_ = 0.0;
    float bpm_ = 120.0f;
    float barPhase_ = 0.0f;
    ffglex::FrameClock frameClock_;
};

}  // namespace ffglqs
