// One plug-in instance drawing into an output framebuffer the host owns. Every call of
// the instance is made with that framebuffer bound and the viewport set to its size.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ffgl/abi.h"
#include "fxhost/gl/objects.h"
#include "fxhost/plugin/host.h"
#include "fxhost/media/image.h"
#include "fxhost/gl/input_texture.h"
#include "fxhost/plugin/description.h"

namespace fxhost {

// INSTANTIATE_GL's answer when it failed: null, or the pointer with value 0xFFFFFFFF.
bool instantiationFailed(const FFMixed& result);

class Instance {
public:
    // INSTANTIATE_GL with viewport (0, 0, width, height); throws HostError when it fails.
    // The output is RGBA8 unless another format is asked for.
    Instance(Host& host, int width, int height, GLenum outputFormat = GL_RGBA8);
    // DEINSTANTIATE_GL.
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // A call with this instance and its output bound.
    FFMixed call(std::uint32_t code, FFMixed input = ffgl::mixedUInt(0));

    // Each returns true when the plug-in answers success.
    bool setTime(double seconds);
    bool setBeat(float bpm, float barPhase);
    bool setParameter(std::uint32_t index, float value);
    // By name, blanks and underscores alike; throws HostError for a name the plug-in lacks.
    bool setParameter(const PluginDescription& description, std::string_view name, float value);
    // Re-makes the output at the new size, then RESIZE.
    bool resize(int width, int height);
    // PROCESS_OPENGL with one input.
    bool process(const InputTexture& input);
    // PROCESS_OPENGL with any record, for hosts that misbehave on purpose.
    bool process(const ProcessOpenGLStruct& frame);

    // Sets every output pixel to a premultiplied colour (0..1).
    void clearOutput(const std::array<float, 4>& rgba);
    // The output as RGBA8, top row first.
    Image readOutput();
    // The output's texels as floats, four a texel, bottom row first.
    std::vector<float> readOutputFloats();

    void* handle() const { return handle_; }
    GLuint outputFramebuffer() const { return output_->framebuffer(); }
    GLuint outputTexture() const { return output_->texture(); }
    int width() const { return output_->width(); }
    int height() const { return output_->height(); }
    Host& host() { return host_; }

private:
    Host& host_;
    GLenum outputFormat_;
    std::unique_ptr<RenderTarget> output_;
    void* handle_ = nullptr;
};

}  // namespace fxhost
