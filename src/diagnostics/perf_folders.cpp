/*
 * Builds the ordered candidate list purely by joining strings, with the shell's folder ahead of
 * those from the environment.
 */
#include "diagnostics/perf_folders.h"

namespace fx::diagnostics {

std::vector<std::string> perfFolderCandidates(const std::string& shellDocuments,
                                              const EnvironmentLookup& environment, char separator) {
    const std::string sep(1, separator);
    std::vector<std::string> folders;
    if (!shellDocuments.empty()) folders.push_back(shellDocuments + sep + "VovAV" + sep);
    for (const char* variable : {"OneDrive", "USERPROFILE", "PUBLIC"}) {
        std::string value;
        // With '\' as separator, a USERPROFILE of "C:\Users\x" gives
        // "C:\Users\x\Documents\VovAV\".
        if (environment(variable, &value)) folders.push_back(value + sep + "Documents" + sep + "VovAV" + sep);
    }
    return folders;
}

}  // namespace fx::diagnostics
