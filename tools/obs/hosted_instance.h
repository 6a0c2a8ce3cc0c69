// One plug-in instance drawing into an output framebuffer the host program owns (an OBS
// render target), in the host's own context. Every call is made inside a SavedGlState:
// the host's state saved, the plug-in handed FFGL's defaults with the output bound and the
// viewport set, the host's state put back afterwards. fxhost::Instance owns its output
// target instead, which OBS cannot draw.
#pragma once

#include <cstdint>
#include <memory>

#include "ffgl/abi.h"
#include "fxhost/plugin/host.h"
#include "obs/saved_gl_state.h"

namespace fxobs {

struct OutputTarget {
    unsigned framebuffer = 0;  // GL name
    int width = 0, height = 0;
};

class HostedInstance {
public:
    // INSTANTIATE_GL; throws fxhost::HostError when the plug-in refuses.
    HostedInstance(fxhost::Host& host, const OutputTarget& output);
    // DEINSTANTIATE_GL, with the host's context current.
    ~HostedInstance();
    HostedInstance(const HostedInstance&) = delete;
    HostedInstance& operator=(const HostedInstance&) = delete;

    bool setParameter(std::uint32_t index, float value);
    // One frame: time and beat (four beats to the bar), a cleared output, PROCESS_OPENGL
    // with `input` (a premultiplied RGBA texture, bottom row first).
    bool drawFrame(const FFGLTextureStruct& input, double seconds, float bpm);

    const OutputTarget& output() const { return output_; }

private:
    FFMixed call(std::uint32_t code, FFMixed input);
    FFMixed call(SavedGlState& saved, std::uint32_t code, FFMixed input);

    fxhost::Host& host_;
    OutputTarget output_;
    void* handle_ = nullptr;
};

}  // namespace fxobs
