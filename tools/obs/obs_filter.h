// An OBS video filter that hosts an FFGL effect in OBS's own OpenGL context. Generic: its
// name and properties come from the plug-in's description.
#pragma once

#include <functional>

#include "ffgl/abi.h"

namespace fxobs {

// Registers the filter `sourceId` (from obs_module_load). `followHostTime` makes the
// plug-in's clock follow the host time before its first frame. False when the plug-in
// does not describe itself (the reason is in OBS's log).
bool registerFilter(FFPlugMainFn plugMain, std::function<void()> followHostTime, const char* sourceId);
// From obs_module_unload: DEINITIALISE in OBS's graphics context.
void unloadFilter();

}  // namespace fxobs
