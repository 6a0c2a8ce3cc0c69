// FFmpeg's own remarks (encoder statistics, muxer notes) would bury the test output.
extern "C" {
#include <libavutil/log.h>
}

namespace {

const bool kQuiet = [] {
    av_log_set_level(AV_LOG_ERROR);
    return true;
}();

}  // namespace
