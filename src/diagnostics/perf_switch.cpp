/*
 * Answers whether logging is on and where the log goes, caching the answer between looks because
 * instances share one switch.
 */
#include "diagnostics/perf_switch.h"

#include "diagnostics/perf_folders.h"

#include <utility>

namespace fx::diagnostics {
namespace {

// A next-check time further ahead than this is taken as stale and re-examined at once.
constexpr double kStaleCheckSeconds = 10.0;

}  // namespace

PerfSwitch::PerfSwitch(PerfServices services) : services_(std::move(services)) {}

const std::vector<std::string>& PerfSwitch::folders() {
    if (folders_.empty()) {
        if (!shellQueried_) {
            shellQueried_ = true;
            shellDocuments_ = services_.documentsFolder();
        }
        folders_ = perfFolderCandidates(shellDocuments_, services_.environment, services_.separator);
    }
    return folders_;
}

void PerfSwitch::evaluate(double now) {
    // After a look at 100 s the next is due at 103 s, so 102 s keeps the answer. If the clock
    // reads 50 s, 103 lies beyond 60 and the switch looks again.
    if (now < nextCheck_ && nextCheck_ <= now + kStaleCheckSeconds) return;
    nextCheck_ = now + kPerfRecheckSeconds;
    // The null value pointer asks only whether the variable is set; its content does not matter.
    on_ = services_.environment("FX_PERF", nullptr);
    logFolder_.clear();
    for (const std::string& folder : folders()) {
        if (services_.exists(folder + kPerfMarkerName)) {
            logFolder_ = folder;
            // A marker turns logging on even without the variable, and the first folder that has
            // one wins.
            on_ = true;
            return;
        }
    }
    if (on_ && !folders().empty()) logFolder_ = folders().front();
}

PerfSwitch& perfSwitch() {
    static PerfSwitch processSwitch(platformPerfServices());
    return processSwitch;
}

const std::vector<std::string>& perfFolders() { return perfSwitch().folders(); }

}  // namespace fx::diagnostics
