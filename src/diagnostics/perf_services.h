// What the performance log needs from the outside world, as replaceable functions: the
// clock, the environment, the documents folder and the file system. The plug-in uses the
// platform's; tests hand in their own clock and files.
#pragma once

#include <functional>
#include <string>

namespace fx::diagnostics {

// Reads an environment variable; false when it is not set.
using EnvironmentLookup = std::function<bool(const char* name, std::string* value)>;

struct PerfServices {
    std::function<double()> now;                  // monotonic clock, seconds
    EnvironmentLookup environment;
    std::function<std::string()> documentsFolder;  // the shell's documents folder, "" when none
    std::function<bool(const std::string& path)> exists;
    std::function<bool(const std::string& path, const std::string& bytes)> append;
    std::function<std::string()> localTime;       // "%Y-%m-%d %H:%M:%S"
    char separator = '\\';
};

// The services of the platform the plug-in runs on.
PerfServices platformPerfServices();

}  // namespace fx::diagnostics
