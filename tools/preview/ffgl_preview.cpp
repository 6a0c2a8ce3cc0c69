// ffgl_preview: shows an FFGL 2 effect live in a window, on the built-in performer, a
// folder of PNG files, a video file or a camera, with the plug-in's parameters as
// controls, its frame cost, its pass timings and every GL state it failed to hand back.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "preview/preview_options.h"
#include "preview/preview_session.h"

extern "C" {
#include <libavutil/log.h>
}

int main(int argc, char** argv) {
    using namespace preview;
    // Every problem is reported on one line of the preview's own; FFmpeg's remarks stay quiet.
    av_log_set_level(AV_LOG_QUIET);
    try {
        const PreviewOptions options = parsePreviewCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(previewUsageText().c_str(), stdout);
            return kOk;
        }
        return runPreview(options);
    } catch (const fxhost::UsageError& e) {
        std::fprintf(stderr, "ffgl_preview: error: %s (see --help)\n", e.what());
        return kBadArguments;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ffgl_preview: error: %s\n", e.what());
        return kError;
    }
}
