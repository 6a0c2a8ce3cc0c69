#include "fxhost/clip/progress_line.h"

#include <algorithm>
#include <cmath>

namespace fxhost {

std::string clockText(double seconds) {
    const long whole = std::lround(std::max(0.0, seconds));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

std::string progressText(int done, int total, double elapsedSeconds, double framesPerSecond) {
    char text[128];
    if (framesPerSecond <= 0) {
        if (total > 0)
            std::snprintf(text, sizeof text, "frame %d/%d  %s elapsed", done, total, clockText(elapsedSeconds).c_str());
        else
            std::snprintf(text, sizeof text, "frame %d  %s elapsed", done, clockText(elapsedSeconds).c_str());
    } else if (total > 0) {
        const double left = std::max(0, total - done) / framesPerSecond;
        std::snprintf(text, sizeof text, "frame %d/%d  %.1f fps  %s elapsed  %s left", done, total, framesPerSecond,
                      clockText(elapsedSeconds).c_str(), clockText(left).c_str());
    } else {
        std::snprintf(text, sizeof text, "frame %d  %.1f fps  %s elapsed", done, framesPerSecond,
                      clockText(elapsedSeconds).c_str());
    }
    return text;
}

double ProgressLine::rate(int done, double elapsedSeconds) {
    if (firstDone_ == 0) {
        firstDone_ = done;
        firstElapsed_ = elapsedSeconds;
    }
    const int since = done - firstDone_;
    const double seconds = elapsedSeconds - firstElapsed_;
    return since > 0 && seconds > 0 ? since / seconds : 0;
}

void ProgressLine::update(int done, double elapsedSeconds) {
    const std::string text = progressText(done, total_, elapsedSeconds, rate(done, elapsedSeconds));
    if (terminal_) {
        // Blanks over what is left of a longer earlier line.
        const std::string blanks(shownLength_ > text.size() ? shownLength_ - text.size() : 0, ' ');
        std::fprintf(stream_, "\r%s%s", text.c_str(), blanks.c_str());
        shownLength_ = text.size();
        open_ = true;
    } else if (elapsedSeconds >= nextPlainLine_) {
        std::fprintf(stream_, "%s\n", text.c_str());
        nextPlainLine_ = elapsedSeconds + kPlainLineSeconds;
    }
    std::fflush(stream_);
}

void ProgressLine::finish() {
    if (!open_) return;
    std::fputc('\n', stream_);
    std::fflush(stream_);
    open_ = false;
    shownLength_ = 0;
}

}  // namespace fxhost
