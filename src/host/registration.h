// The plug-in's description record and factory, and the one process-wide Plugin that
// answers the host.
#pragma once

#include "ffgl/plugin.h"

namespace fx {

ffgl::Plugin& plugin();

}  // namespace fx
