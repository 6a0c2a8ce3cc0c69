// zir_evarodive.so for OBS Studio: Zod ZirEvarodive as a video filter, the plug-in linked
// in and reached through its plugMain; obs_filter does the rest.
#include <obs-module.h>

#include "fxlinked/linked_plugin.h"
#include "obs/obs_filter.h"

OBS_DECLARE_MODULE()

bool obs_module_load(void) { return fxobs::registerFilter(fxlinked::plugMain, fxlinked::followHostTime, "zir_evarodive"); }

void obs_module_unload(void) { fxobs::unloadFilter(); }
