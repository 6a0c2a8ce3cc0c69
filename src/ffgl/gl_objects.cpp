#include "ffgl/gl_objects.h"

namespace ffglex {
namespace {
std::atomic<int> gLive[static_cast<int>(GlKind::Count)];
}

int liveGlObjects(GlKind kind) { return gLive[static_cast<int>(kind)].load(); }
void countGlObject(GlKind kind, int delta) { gLive[static_cast<int>(kind)] += delta; }

Sampler nearestTexelSampler() {
    Sampler sampler = Sampler::create();
    if (!sampler.valid()) return sampler;
    glSamplerParameteri(sampler.id(), GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler.id(), GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler.id(), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler.id(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return sampler;
}

}  // namespace ffglex
