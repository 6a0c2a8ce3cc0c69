// The process-wide switch of the performance log: "FX_PERF" in the environment or a
// "perf_on" marker in one of the candidate folders. Shared by every instance and
// re-examined at most every 3 s, so creating or deleting the marker takes effect while
// the host runs.
#pragma once

#include "diagnostics/perf_services.h"

#include <string>
#include <vector>

namespace fx::diagnostics {

constexpr double kPerfRecheckSeconds = 3.0;
constexpr const char* kPerfMarkerName = "perf_on";
constexpr const char* kPerfLogName = "perf.log";

class PerfSwitch {
public:
    explicit PerfSwitch(PerfServices services);

    const PerfServices& services() const { return services_; }

    // The candidate folders, built when the list is empty; the shell is asked at most once.
    const std::vector<std::string>& folders();

    // Re-examines the environment and the markers when the last look is 3 s old (or
    // lies implausibly far ahead); otherwise keeps the last answer.
    void evaluate(double now);

    bool on() const { return on_; }
    // The folder of "perf.log": the first folder with a marker, else the first candidate
    // when only "FX_PERF" is set; empty when there is none (the working directory).
    const std::string& logFolder() const { return logFolder_; }

private:
    PerfServices services_;
    std::vector<std::string> folders_;
    bool shellQueried_ = false;
    std::string shellDocuments_;
    bool on_ = false;
    std::string logFolder_;
    double nextCheck_ = 0.0;
};

// The switch of this process, made on first use with the platform's services.
PerfSwitch& perfSwitch();

// The process-wide candidate folder list.
const std::vector<std::string>& perfFolders();

}  // namespace fx::diagnostics
