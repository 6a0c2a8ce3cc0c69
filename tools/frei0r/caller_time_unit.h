// Which unit a frei0r host's time argument is in, told by the library that calls
// f0r_update: FFmpeg's filter library passes milliseconds, the others seconds.
#pragma once

#include <string_view>

#include "frei0r/host_time.h"

namespace fxbridge {

// By the calling library's file name ("/usr/lib/x86_64-linux-gnu/libavfilter.so.8").
TimeUnit timeUnitOfLibrary(std::string_view path);

// By a code address inside the caller (the return address of f0r_update).
TimeUnit timeUnitOfCaller(const void* address);

}  // namespace fxbridge
