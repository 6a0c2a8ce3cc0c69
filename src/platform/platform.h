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

// CPU time used by the whole process (all threads, user and system) in nanoseconds.
uint64_t processCpuNanoseconds();

// Reads an environment variable; false when it is not set.
bool environment(const char* name, std::string* value);

// File-system and time services of the diagnostics. Paths are UTF-8.

// The separator between folder names in a path ('\\' on Windows, '/' elsewhere).
char pathSeparator();

// The user's documents folder as the shell knows it, without a trailing separator;
// empty when there is none.
std::string documentsFolder();

// Whether a file or a folder of this path exists.
bool pathExists(const std::string& path);

// Appends the bytes to the file, creating it when missing ("ab": no newline
// translation); false when it cannot be opened.
bool appendToFile(const std::string& path, const std::string& bytes);

// The whole file as bytes; false when it cannot be opened or read.
bool readFile(const std::string& path, std::string* bytes);

// The local wall-clock time formatted with strftime.
std::string localTimeText(const char* format);

#ifdef _WIN32
// UTF-8 to UTF-16 for the wide-path file calls; bytes that are not valid UTF-8 are read
// in the ANSI code page instead. Empty in, empty out.
std::wstring utf8ToWide(const std::string& text);
#endif

}  // namespace fx::platform
