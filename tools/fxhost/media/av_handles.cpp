#include "fxhost/media/av_handles.h"

extern "C" {
#include <libavutil/error.h>
}

namespace fxhost {

std::string avErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0) return "error " + std::to_string(code);
    return text;
}

}  // namespace fxhost
