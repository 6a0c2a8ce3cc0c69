// A one-line progress indicator on stderr, rewritten in place with a carriage return:
// "rendering frame 12/30".
#pragma once

#include <cstdio>

namespace fxhost {

class ProgressLine {
public:
    explicit ProgressLine(int total, std::FILE* stream = stderr) : total_(total), stream_(stream) {}
    ~ProgressLine() { finish(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Shows frame `current` (1-based).
    void update(int current);
    // Ends the line; later updates start a new one.
    void finish();

private:
    int total_;
    std::FILE* stream_;
    bool open_ = false;
};

}  // namespace fxhost
