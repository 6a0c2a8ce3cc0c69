// What the host program that calls f0r_update does, told by the library the call comes
// from: the unit of its time argument (FFmpeg's filter library passes milliseconds, the
// others seconds), whether it splits one filter over render threads (MLT's parallel
// rendering gives each render thread its own instance of a filter; no other host does),
// and whether its times are the clip's positions (MLT's: position / fps from the clip's
// start) rather than a stream's, which may start anywhere.
#pragma once

#include <string_view>

#include "frei0r/host_time.h"

namespace fxbridge {

struct CallerHost {
    TimeUnit timeUnit = TimeUnit::Seconds;
    // Its instances of one size may be one filter split over render threads.
    bool splitsFilters = false;
    // Its times are the clip's positions: the plug-in is given them as they are, so a frame
    // looks the same whether a render or a preview started at the clip's start or later.
    bool clipPositions = false;
};

// By the calling library's file name ("/usr/lib/x86_64-linux-gnu/libavfilter.so.8").
CallerHost callerHostOfLibrary(std::string_view path);

// By a code address inside the caller (the return address of f0r_update).
CallerHost callerHostAt(const void* address);

}  // namespace fxbridge
