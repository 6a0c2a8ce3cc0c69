// The plug-in's clock, chosen by the host program before the plug-in draws its first frame:
// the plug-in reads FX_DEMO_CLOCK once per process, on the first frame any instance draws.
// With it the plug-in's `time` follows the host time each frame is given (renders of files
// come out the same on every machine); without it, the wall clock since the instance was
// made (live hosts).
#pragma once

namespace fxhost {

enum class PluginClock { HostTime, WallClock };

// Sets or clears FX_DEMO_CLOCK in this process's environment.
void choosePluginClock(PluginClock clock);

}  // namespace fxhost
