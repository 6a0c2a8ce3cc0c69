// Progress of a render on stderr: "frame 12/90  8.3 fps  0:01 elapsed  0:09 left".
// On a terminal one line rewritten in place with a carriage return; otherwise (a log
// file, a pipe) a plain line every few seconds. The rate counts from the end of the first
// frame (which carries the plug-in's and the clip's set-up), so the line gives no rate and
// no time left until a second frame is done.
#pragma once

#include <cstdio>
#include <string>

namespace fxhost {

// "0:07", "12:00", "1:02:03".
std::string clockText(double seconds);
// The text of the line; `total` 0: unknown, no time left; `framesPerSecond` 0: not known
// yet, neither rate nor time left.
std::string progressText(int done, int total, double elapsedSeconds, double framesPerSecond);

class ProgressLine {
public:
    static constexpr double kPlainLineSeconds = 5;

    ProgressLine(int total, std::FILE* stream, bool terminal) : total_(total), stream_(stream), terminal_(terminal) {}
    ~ProgressLine() { finish(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // `done` frames finished after `elapsedSeconds`.
    void update(int done, double elapsedSeconds);
    // Ends a terminal line; later updates start a new one.
    void finish();

private:
    // Frames per second since the first update's frames; 0 before there are any.
    double rate(int done, double elapsedSeconds);

    int total_;
    int firstDone_ = 0;
    double firstElapsed_ = 0;
    std::FILE* stream_;
    bool terminal_;
    bool open_ = false;
    size_t shownLength_ = 0;
    double nextPlainLine_ = kPlainLineSeconds;
};

}  // namespace fxhost
