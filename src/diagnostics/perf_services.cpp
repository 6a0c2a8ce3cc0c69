/*
 * Fills the service table with the platform's functions, wrapping those that need a unit
 * conversion or a fixed format.
 */
#include "diagnostics/perf_services.h"

#include "platform/platform.h"

namespace fx::diagnostics {

PerfServices platformPerfServices() {
    PerfServices services;
    // Nanoseconds become seconds: 2,500,000,000 gives 2.5.
    services.now = [] { return static_cast<double>(platform::monotonicNanoseconds()) / 1e9; };
    services.environment = platform::environment;
    services.documentsFolder = platform::documentsFolder;
    services.exists = platform::pathExists;
    services.append = platform::appendToFile;
    services.localTime = [] { return platform::localTimeText("%Y-%m-%d %H:%M:%S"); };
    services.separator = platform::pathSeparator();
    return services;
}

}  // namespace fx::diagnostics
