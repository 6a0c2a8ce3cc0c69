#include "fxhost/plugin/clock.h"

#include <cstdlib>

namespace fxhost {

void choosePluginClock(PluginClock clock) {
    const bool hostTime = clock == PluginClock::HostTime;
#ifdef _WIN32
    _putenv_s("FX_DEMO_CLOCK", hostTime ? "1" : "");  // an empty value removes it
#else
    if (hostTime)
        setenv("FX_DEMO_CLOCK", "1", 1);
    else
        unsetenv("FX_DEMO_CLOCK");
#endif
}

}  // namespace fxhost
