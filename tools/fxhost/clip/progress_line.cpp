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

std::string progressText(int done, int total, double elapsedSeconds) {
    const double rate = elapsedSeconds > 0 ? done / elapsedSeconds : 0;
    char text[128];
    if (total > 0) {
        const double left = rate > 0 ? std::max(0, total - done) / rate : 0;
        std::snprintf(text, sizeof text, "frame %d/%d  %.1f fps  %s elapsed  %s left", done, total, rate,
                      clockText(elapsedSeconds).c_str(), clockText(left).c_str());
    } else {
        std::snprintf(text, sizeof text, "frame %d  %.1f fps  %s elapsed", done, rate, clockText(elapsedSeconds).c_str());
    }
    return text;
}

void ProgressLine::update(int done, double elapsedSeconds) {
    const std::string text = progressText(done, total_, elapsedSeconds);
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
