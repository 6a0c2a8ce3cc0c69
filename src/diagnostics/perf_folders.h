// The candidate folders of the performance log, in the order they are tried.
#pragma once

#include "diagnostics/perf_services.h"

#include <string>
#include <vector>

namespace fx::diagnostics {

// The documents folders that may hold "perf_on" and "perf.log", each ending in the
// separator: the shell's documents folder + "VovAV", then "Documents\VovAV" under
// "OneDrive", "USERPROFILE" and "PUBLIC" where those are set. Nothing is checked for
// existence and duplicates stay; empty when every source is missing.
std::vector<std::string> perfFolderCandidates(const std::string& shellDocuments,
                                              const EnvironmentLookup& environment, char separator);

}  // namespace fx::diagnostics
