#include "fxhost/clip_renderer.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "fxhost/host_error.h"
#include "fxhost/host_frame.h"
#include "fxhost/input_texture.h"
#include "fxhost/instance.h"
#include "fxhost/png_io.h"
#include "fxhost/progress_line.h"

namespace fxhost {

std::string frameFileName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%04d.png", index + 1);
    return name;
}

ClipResult renderClip(Host& host, FrameSource& source, const ClipSettings& settings) {
    namespace fs = std::filesystem;
    if (!settings.outDir.empty()) {
        std::error_code error;
        fs::create_directories(settings.outDir, error);
        if (error) throw HostError("cannot make output folder '" + settings.outDir + "': " + error.message());
    }
    Instance instance(host, settings.width, settings.height);
    for (const auto& [index, value] : settings.parameters)
        if (!instance.setParameter(index, value))
            throw HostError("the plug-in refused value " + std::to_string(value) + " for parameter " +
                            std::to_string(index));

    InputTexture input;
    ClipResult result;
    std::optional<ProgressLine> progress;
    if (settings.showProgress) progress.emplace(settings.frames);
    for (int i = 0; i < settings.frames; ++i) {
        if (progress) progress->update(i + 1);
        input.upload(source.frame(i), settings.inputPadding);
        if (!renderHostFrame(instance, input, i / settings.fps, settings.bpm)) ++result.framesFailed;
        ++result.framesRendered;
        if (settings.outDir.empty()) continue;
        Image output = instance.readOutput();
        unpremultiplyAlpha(output);  // PNG stores straight alpha
        writePng((fs::path(settings.outDir) / frameFileName(i)).string(), output);
    }
    return result;
}

}  // namespace fxhost
