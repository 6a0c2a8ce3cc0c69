// SIGINT (Ctrl-C) and SIGTERM end the preview like closing its window: the frame loop sees
// the request at its next turn, and the instance, the plug-in, the camera and the files are
// released on the way out as after a close.
#pragma once

#include <string>

namespace preview {

// Catches both signals from now on; the default actions come back at the end of the scope.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool requested() const;
    // "SIGINT" or "SIGTERM"; empty before one came.
    std::string name() const;
};

}  // namespace preview
