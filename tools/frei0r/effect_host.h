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

#include "frei0r/host_time.h"
#include "fxhost/gl/context.h"
#include "fxhost/plugin/host.h"
#include "fxhost/gl/input_texture.h"
#include "fxhost/media/image.h"
#include "fxhost/plugin/instance.h"
#include "fxhost/plugin/plugin.h"

namespace fxbridge {

struct FrameRequest {
    int group = 0;  // the effect instance that draws it (EffectGroups)
    int width = 0, height = 0;
    double time = 0;                                         // the host program's time, seconds
    bool clipPositions = false;  // the time is the clip's position, given as it is (MLT)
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

    // Makes the group's effect instance on its first frame; throws fxhost::HostError when
    // the plug-in cannot make one.
    void render(const FrameRequest& request);
    // The group has no member left: its effect instance goes.
    void release(int group);

private:
    struct Effect {
        std::unique_ptr<fxhost::Instance> instance;
        fxhost::InputTexture input;
        fxhost::Image picture;  // the frame premultiplied for upload
        std::map<std::uint32_t, float> sent;  // parameter values the instance has
        TimeFromStart clock;                  // stream times, counted from its first frame
    };
    void reportStateViolations();

    std::string messages_;
    std::unique_ptr<fxhost::GlContext> context_;
    fxhost::Host host_;
    std::map<int, Effect> effects_;
};

}  // namespace fxbridge
