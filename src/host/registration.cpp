#include "host/registration.h"

#include "effects/red_particles/vyrn_zir_evarodive.h"
#include "ffgl/gl_loader.h"
#include "ffgl/program.h"
#include "framework/shared_target_cache.h"

namespace fx {
namespace {

ffgl::PluginDescription zirEvarodiveDescription() {
    ffgl::PluginDescription description;
    description.uniqueId = "KRX7";
    description.name = "Zod ZirEvarodive";
    description.apiMajor = 2;
    description.apiMinor = 1;
    description.versionMajor = 1;
    description.versionMinor = 0;
    description.type = ffgl::kEffect;
    description.description = "";
    description.about = "";
    description.factory = [] { return std::make_unique<VYRN_ZirEvarodive>(); };
    description.loadGl = ffglex::loadGlEntryPointsOnce;
    return description;
}

// The process-wide caches are made before the plug-in object, so they are destroyed after
// it: instances a host leaves alive when it unloads the library release into live caches.
ffgl::Plugin makePlugin() {
    ffglex::makeProgramCache();
    makeSharedTargetCache();
    return ffgl::Plugin(zirEvarodiveDescription());
}

// Built when the library loads, so the record exists before the host's first call.
ffgl::Plugin gPlugin = makePlugin();

}  // namespace

ffgl::Plugin& plugin() { return gPlugin; }

}  // namespace fx
