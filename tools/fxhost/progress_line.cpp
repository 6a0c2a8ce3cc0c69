#include "fxhost/progress_line.h"

namespace fxhost {

void ProgressLine::update(int current) {
    std::fprintf(stream_, "\rrendering frame %d/%d", current, total_);
    std::fflush(stream_);
    open_ = true;
}

void ProgressLine::finish() {
    if (!open_) return;
    std::fputc('\n', stream_);
    std::fflush(stream_);
    open_ = false;
}

}  // namespace fxhost
