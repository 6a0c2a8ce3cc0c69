// The FFGL host inside the frei0r module; it lives on the module's GL thread. It makes an
// OpenGL 4.1 core context of its own, drives the plug-in through plugMain only, and draws
// each frei0r frame through an effect instance: upload, time and beat, process, read back.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frei0r/effect_groups.h"
#include "fxhost/gl_context.h"
#include "fxhost/host.h"
#include "fxhost/input_texture.h"
#include "fxhost/instance.h"
#include "fxhost/plugin.h"

namespace fxbridge {

struct FrameRequest {
    EffectGroups::Member member = nullptr;  // the frei0r instance
    int width = 0, height = 0;
    double time = 0;                                         // host time, seconds
    std::vector<std::pair<std::uint32_t, float>> parameters;  // FFGL index and value
    const std::uint32_t* in = nullptr;  // RGBA8, straight alpha, top row first
    std::uint32_t* out = nullptr;
};

class EffectHost {
public:
    // Makes the GL context; throws fxhost::HostError when there is no usable one.
    // `messages` prefixes what it writes on standard error.
    EffectHost(fxhost::Plugin& plugin, std::string messages);
    ~EffectHost();

    // Throws fxhost::HostError when the plug-in cannot make an instance.
    void render(const FrameRequest& request);
    // The frei0r instance is gone; its effect instance goes with the last of its group.
    void leave(EffectGroups::Member member);

private:
    struct Effect {
        std::unique_ptr<fxhost::Instance> instance;
        fxhost::InputTexture input;
        std::map<std::uint32_t, float> sent;  // parameter values the instance has
    };
    void reportStateViolations();

    std::string messages_;
    std::unique_ptr<fxhost::GlContext> context_;
    fxhost::Host host_;
    EffectGroups groups_;
    std::map<int, Effect> effects_;
};

}  // namespace fxbridge
