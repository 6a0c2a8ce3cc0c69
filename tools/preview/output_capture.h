// Captures what the process writes to its standard output and error streams (the
// plug-in's compile errors and log, the effect's pass timings) while still passing it on
// to the original standard error. The preview shows the recent lines.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "preview/pass_times_line.h"

namespace preview {

class OutputCapture {
public:
    // Redirects both streams into a pipe read by a thread of its own; throws
    // fxhost::HostError when the pipe cannot be made.
    OutputCapture();
    // Puts both streams back and lets the reader finish.
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // The most recent lines other than pass timings, oldest first.
    std::vector<std::string> recentLines() const;
    // The last pass-timing line, when one came.
    std::optional<PassTimes> passTimes() const;

private:
    void readLoop(int readEnd);
    void addLine(const std::string& line);

    int savedStdout_ = -1;
    int savedStderr_ = -1;
    int writeEnd_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    std::optional<PassTimes> passTimes_;
};

}  // namespace preview
