// The few operating-system services the plug-in uses. One implementation file per
// platform; nothing else in the plug-in includes an OS header.
#pragma once

#include <cstdint>
#include <string>

namespace fx::platform {

// Identifies the GL context current on this thread (null when none): the key of the
// per-context caches.
const void* currentGlContext();

// Writes a message to the debugger output, where the platform has one.
void debugOutput(const char* message);

// A monotonic clock in nanoseconds.
uint64_t monotonicNanoseconds();

// Reads an environment variable; false when it is not set.
bool environment(const char* name, std::string* value);

}  // namespace fx::platform
