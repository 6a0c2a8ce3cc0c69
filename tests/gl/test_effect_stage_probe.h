// Probing the effect stage from the host's side: a small effect of the family whose body
// writes what the stage handed it (uniforms, echo and state samples) into its output, and
// a host that draws it into a float framebuffer, as a host calls ProcessOpenGL, then checks
// the GL state the effect handed back.
#pragma once

#include "ffgl/abi.h"
#include "ffgl/render_target.h"
#include "framework/fx_base.h"
#include "support/gl_test.h"

#include <memory>
#include <string>
#include <vector>

namespace fxtest {

class ProbeEffect : public fx::FXBase {
public:
    struct Setup {
        std::string body;
        int echoFrames = 0;
        bool state = false;
        std::vector<std::string> ownParams;  // ranged 0..1, default 0, before the common ones
    };
    explicit ProbeEffect(const Setup& setup) {
        for (const std::string& name : setup.ownParams)
            AddParam(std::make_unique<ffglqs::ParamRange>(name, 0.0f, 0.0f, 1.0f));
        if (setup.echoFrames > 0) EnableHistory(setup.echoFrames);
        if (setup.state) EnableState();
        configure(setup.body, false, 0, 0);
        // No generic inertia: the probe's picture stays where the host put it.
        set("Inertia", 0.0f);
    }
    void set(const char* name, float value) {
        ffglqs::Param* param = params().find(name);
        ASSERT_NE(param, nullptr) << name;
        param->setValue(value);
    }
};

// An opaque RGBA8 picture of one colour, as the host's input texture.
class ProbeInput {
public:
    ProbeInput(int width, int height) { target_.create(width, height, GL_RGBA8); }
    void fill(float r, float g, float b, float a = 1.0f) { clearTo(target_, r, g, b, a); }
    FFGLTextureStruct record() const {
        const auto w = static_cast<uint32_t>(target_.width()), h = static_cast<uint32_t>(target_.height());
        return {w, h, w, h, target_.texture()};
    }

    static void clearTo(const ffglex::RenderTarget& target, float r, float g, float b, float a) {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLint draw = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.framebuffer());
        glViewport(0, 0, target.width(), target.height());
        glClearColor(r, g, b, a);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }

private:
    ffglex::RenderTarget target_;
};

struct Rgba {
    float r, g, b, a;
};

// The host: an RGBA32F framebuffer, a viewport inside it, and a different framebuffer bound
// for reading, so that a plug-in restoring only one binding shows.
class ProbeHost {
public:
    ProbeHost(int framebufferWidth, int framebufferHeight, FFGLViewportStruct viewport) : viewport_(viewport) {
        output_.create(framebufferWidth, framebufferHeight, GL_RGBA32F);
        readSide_.create(4, 4, GL_RGBA8);
    }
    ~ProbeHost() {
        for (ffglqs::Effect* effect : initialised_) effect->DeInitGL();
    }

    bool init(ffglqs::Effect& effect) {
        if (effect.InitGL(viewport_) != ffgl::kSuccess) return false;
        initialised_.push_back(&effect);
        return true;
    }

    // One frame at host time `seconds`; the contract is checked and recorded afterwards.
    bool frame(ffglqs::Effect& effect, double seconds, const ProbeInput& input) {
        FFGLTextureStruct texture = input.record();
        FFGLTextureStruct* textures[] = {&texture};
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output_.framebuffer());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readSide_.framebuffer());
        glViewport(static_cast<GLint>(viewport_.x), static_cast<GLint>(viewport_.y),
                   static_cast<GLsizei>(viewport_.width), static_cast<GLsizei>(viewport_.height));
        effect.SetTime(seconds);
        const bool ok = effect.ProcessOpenGL(ProcessOpenGLStruct{1, textures, output_.framebuffer()}) == ffgl::kSuccess;
        checkContract();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return ok;
    }

    void fill(Rgba c) { ProbeInput::clearTo(output_, c.r, c.g, c.b, c.a); }

    // The whole framebuffer, bottom row first.
    std::vector<float> read() const { return readTexture(output_.texture(), output_.width(), output_.height()); }
    Rgba at(const std::vector<float>& texels, int x, int y) const {
        const float* p = &texels[(static_cast<size_t>(y) * static_cast<size_t>(output_.width()) + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

    int width() const { return output_.width(); }
    int height() const { return output_.height(); }
    const FFGLViewportStruct& viewport() const { return viewport_; }
    const std::vector<std::string>& violations() const { return violations_; }

private:
    // What a host expects back: its framebuffers and viewport, no program, unit 0 active
    // and no texture left on any unit. Each finding is put right, so it is reported once.
    void checkContract() {
        GLint draw = 0, read = 0, program = 0, active = 0, viewport[4] = {};
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        if (draw != static_cast<GLint>(output_.framebuffer())) violations_.push_back("draw framebuffer changed");
        if (read != static_cast<GLint>(readSide_.framebuffer())) violations_.push_back("read framebuffer changed");
        if (viewport[0] != static_cast<GLint>(viewport_.x) || viewport[1] != static_cast<GLint>(viewport_.y) ||
            viewport[2] != static_cast<GLint>(viewport_.width) || viewport[3] != static_cast<GLint>(viewport_.height))
            violations_.push_back("viewport changed");
        if (program != 0) violations_.push_back("program " + std::to_string(program) + " left bound");
        if (active != GL_TEXTURE0) violations_.push_back("unit " + std::to_string(active - GL_TEXTURE0) + " active");
        GLint units = 0;
        glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
        for (GLint unit = 0; unit < units; ++unit) {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            GLint texture = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
            if (texture == 0) continue;
            violations_.push_back("texture left on unit " + std::to_string(unit));
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glUseProgram(0);
    }

    FFGLViewportStruct viewport_;
    ffglex::RenderTarget output_;
    ffglex::RenderTarget readSide_;
    std::vector<ffglqs::Effect*> initialised_;
    std::vector<std::string> violations_;
};

}  // namespace fxtest
