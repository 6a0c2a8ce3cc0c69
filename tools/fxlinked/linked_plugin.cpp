#include "fxlinked/linked_plugin.h"

#include "ffgl/frame_clock.h"
#include "ffgl/gl_objects.h"
#include "ffgl/program.h"
#include "framework/shared_target_cache.h"
#include "host/registration.h"
#include "platform/platform.h"

namespace fxlinked {

FFMixed plugMain(uint32_t functionCode, FFMixed inputValue, void* instanceID) {
    return fx::plugin().dispatch(functionCode, inputValue, instanceID);
}

void followHostTime() { ffglex::requestDemoClock(); }

bool PluginResources::operator==(const PluginResources& o) const {
    return textures == o.textures && framebuffers == o.framebuffers && programs == o.programs &&
           buffers == o.buffers && vertexArrays == o.vertexArrays && queries == o.queries && samplers == o.samplers &&
           cachedPrograms == o.cachedPrograms && sharedTargets == o.sharedTargets && instances == o.instances;
}

PluginResources pluginResources() {
    using ffglex::GlKind;
    PluginResources r;
    r.textures = ffglex::liveGlObjects(GlKind::Texture);
    r.framebuffers = ffglex::liveGlObjects(GlKind::Framebuffer);
    r.programs = ffglex::liveGlObjects(GlKind::Program);
    r.buffers = ffglex::liveGlObjects(GlKind::Buffer);
    r.vertexArrays = ffglex::liveGlObjects(GlKind::VertexArray);
    r.queries = ffglex::liveGlObjects(GlKind::Query);
    r.samplers = ffglex::liveGlObjects(GlKind::Sampler);
    r.cachedPrograms = ffglex::cachedProgramCount();
    r.sharedTargets = fx::sharedTargetEntries();
    r.instances = static_cast<int>(fx::plugin().liveInstances());
    return r;
}

std::string describe(const PluginResources& r) {
    return "textures " + std::to_string(r.textures) + ", framebuffers " + std::to_string(r.framebuffers) +
           ", programs " + std::to_string(r.programs) + ", buffers " + std::to_string(r.buffers) +
           ", vertex arrays " + std::to_string(r.vertexArrays) + ", queries " + std::to_string(r.queries) +
           ", samplers " + std::to_string(r.samplers) +
           "; cached programs " + std::to_string(r.cachedPrograms) + ", shared targets " +
           std::to_string(r.sharedTargets) + ", instances " + std::to_string(r.instances);
}

const void* currentContextKey() { return fx::platform::currentGlContext(); }

int cachedProgramsIn(const void* context) { return ffglex::cachedProgramCount(context); }

int sharedTargetsIn(const void* context) { return fx::sharedTargetEntries(context); }

}  // namespace fxlinked
