#include "frei0r/effect_host.h"

#include <cstdio>
#include <cstring>

#include "fxhost/gl/state_checker.h"
#include "fxhost/plugin/host_frame.h"
#include "fxhost/media/image.h"

namespace fxbridge {
namespace {

// The beat a frei0r host cannot tell: 120 bpm, four beats to the bar, as ffgl_host sends.
constexpr float kBpm = 120;

std::unique_ptr<fxhost::GlContext> madeContext() {
    fxhost::GlContextOptions options;  // 4.1 core
    return fxhost::createGlContext(options);
}

}  // namespace

EffectHost::EffectHost(fxhost::Plugin& plugin, std::string messages)
    : messages_(std::move(messages)), context_(madeContext()), host_(plugin, *context_) {}

EffectHost::~EffectHost() {
    effects_.clear();  // DEINSTANTIATE_GL while the context lives
    context_->releaseCurrent();
}

void EffectHost::render(const FrameRequest& request) {
    Effect& effect = effects_[request.group];
    if (!effect.instance) effect.instance = std::make_unique<fxhost::Instance>(host_, request.width, request.height);
    for (const auto& [index, value] : request.parameters) {
        const auto sent = effect.sent.find(index);
        if (sent != effect.sent.end() && sent->second == value) continue;
        effect.instance->setParameter(index, value);
        effect.sent[index] = value;
    }

    // The upload's copy keeps its memory from frame to frame.
    fxhost::Image& picture = effect.picture;
    picture.width = request.width;
    picture.height = request.height;
    const auto* in = reinterpret_cast<const std::uint8_t*>(request.in);
    picture.rgba.assign(in, in + static_cast<std::size_t>(request.width) * request.height * 4);
    fxhost::premultiplyAlpha(picture);
    effect.input.upload(picture);
    const double time = request.clipPositions ? request.time : effect.clock.next(request.time);
    fxhost::renderHostFrame(*effect.instance, effect.input, time, kBpm);

    fxhost::Image output = effect.instance->readOutput();
    fxhost::unpremultiplyAlpha(output);
    std::memcpy(request.out, output.rgba.data(), output.rgba.size());
    reportStateViolations();
}

void EffectHost::release(int group) {
    effects_.erase(group);
    reportStateViolations();
}

void EffectHost::reportStateViolations() {
    for (const fxhost::GlStateViolation& violation : host_.violations())
        std::fprintf(stderr, "%s: GL state %s\n", messages_.c_str(), fxhost::describeViolation(violation).c_str());
    host_.clearViolations();
}

}  // namespace fxbridge
