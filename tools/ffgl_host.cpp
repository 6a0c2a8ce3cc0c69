// ffgl_host: loads an FFGL 2 effect, renders a clip through it in a headless OpenGL
// context and writes the frames as PNG files and video files; reports every GL state the
// plug-in failed to hand back as a host expects, and every GL error it raised.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "fxhost/media/background.h"
#include "fxhost/cli/options.h"
#include "fxhost/clip/renderer.h"
#include "fxhost/clip/contact_sheet_sink.h"
#include "fxhost/clip/frame_source.h"
#include "fxhost/gl/context.h"
#include "fxhost/plugin/host.h"
#include "fxhost/plugin/instance.h"
#include "fxhost/cli/output_paths.h"
#include "fxhost/plugin/parameter_value.h"
#include "fxhost/gl/limits.h"
#include "fxhost/media/picture_budget.h"
#include "fxhost/plugin/plugin.h"
#include "fxhost/plugin/clock.h"
#include "fxhost/plugin/description.h"
#include "fxhost/clip/png_frame_sink.h"
#include "fxhost/plugin/preset.h"
#ifdef FX_HOST_VIDEO
#include "fxhost/clip/video_file_sink.h"
#include "fxhost/clip/video_file_source.h"
extern "C" {
#include <libavutil/log.h>
}
#endif

namespace {

enum ExitStatus { kOk = 0, kError = 1, kBadArguments = 2, kStateViolations = 3 };

using namespace fxhost;

bool stderrIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr));
#else
    return isatty(fileno(stderr));
#endif
}

std::vector<std::pair<std::uint32_t, float>> resolveParameters(const CliOptions& options,
                                                               const PluginDescription& description) {
    std::vector<std::pair<std::uint32_t, float>> values;
    if (!options.presetPath.empty()) {
        // An entry the plug-in does not take is refused as the same --param would be: a
        // render never quietly comes out in another look than the one asked for.
        ResolvedPreset preset = resolvePreset(readPresetFile(options.presetPath), description);
        if (!preset.problems.empty()) {
            std::string reasons;
            for (const std::string& problem : preset.problems) reasons += (reasons.empty() ? "" : "; ") + problem;
            throw UsageError("--preset '" + options.presetPath + "': " + reasons);
        }
        values = std::move(preset.values);
    }
    for (const ParameterSetting& setting : options.parameters) values.push_back(resolveSetting(description, setting));
    return values;
}

void describe(Host& host, const CliOptions& options, PluginDescription& description) {
    {
        Instance instance(host, options.width, options.height);
        queryDisplayNames(host, instance.handle(), description);
    }
    std::fputs(formatDescription(description).c_str(), stdout);
}

// The input, the output size and the host's frame count and rate.
struct ClipInput {
    std::unique_ptr<FrameSource> source;
    int width = 0;
    int height = 0;
    int frames = 0;           // 0: to the end of the source
    int rateNum = 30, rateDen = 1;  // of the video files written
};

ClipInput openInput(const CliOptions& options) {
    ClipInput clip;
    clip.width = options.width;
    clip.height = options.height;
    clip.rateNum = static_cast<int>(std::lround(options.fps * 1000));
    clip.rateDen = 1000;
    const int divisor = std::gcd(clip.rateNum, clip.rateDen);
    clip.rateNum /= divisor, clip.rateDen /= divisor;
    clip.frames = options.frames;
    if (!options.inputFile.empty()) {
#ifdef FX_HOST_VIDEO
        VideoReaderOptions readerOptions;
        if (options.sizeGiven) readerOptions.width = options.width, readerOptions.height = options.height;
        readerOptions.startSeconds = options.startSeconds;
        auto video = std::make_unique<VideoFileSource>(options.inputFile, readerOptions);
        clip.width = video->reader().width();
        clip.height = video->reader().height();
        clip.rateNum = video->reader().frameRate().num;
        clip.rateDen = video->reader().frameRate().den;
        clip.source = std::move(video);
#else
        throw UsageError("--input: video files are read by the Linux build only");
#endif
    } else if (!options.inputDir.empty()) {
        auto folder = std::make_unique<PngFolder>(options.inputDir);
        if (!options.sizeGiven) {
            const Image first = folder->frame(0);
            clip.width = first.width;
            clip.height = first.height;
        }
        folder->scaleTo(clip.width, clip.height);
        if (clip.frames == 0) clip.frames = folder->length();
        clip.source = std::move(folder);
    } else {
        clip.source = std::make_unique<PerformerClip>(options.width, options.height);
        if (clip.frames == 0) clip.frames = 30;
    }
    return clip;
}

// A video file of a size its codec cannot take is refused before any output is made.
void checkOutputSizes(const CliOptions& options, const ClipInput& clip) {
#ifdef FX_HOST_VIDEO
    for (const std::string& path : options.outputs)
        if (const std::string problem = videoSizeProblem(path, clip.width, clip.height); !problem.empty())
            throw UsageError("--output '" + path + "': " + problem +
                             (options.sizeGiven ? "" : " (the input's size); choose a --size that fits"));
#else
    (void)options, (void)clip;
#endif
}

void addSinks(const CliOptions& options, const ClipInput& clip, std::vector<std::unique_ptr<FrameSink>>& sinks) {
    if (!options.outDir.empty()) sinks.push_back(std::make_unique<PngFrameSink>(options.outDir));
    for (const std::string& path : options.outputs) {
#ifdef FX_HOST_VIDEO
        if (!videoFileKindFor(path))
            throw UsageError("--output: '" + path + "' has an unknown extension (known: " + knownVideoExtensions() + ")");
        sinks.push_back(std::make_unique<VideoFileSink>(path, clip.width, clip.height,
                                                        FrameRate{clip.rateNum, clip.rateDen},
                                                        *backgroundNamed(options.background)));
#else
        (void)clip;
        throw UsageError("--output " + path + ": video files are written by the Linux build only");
#endif
    }
    if (!options.contactSheet.empty()) {
        const int expected = clip.frames > 0 ? clip.frames : clip.source->length();
        sinks.push_back(std::make_unique<ContactSheetSink>(options.contactSheet, expected));
    }
}

// Everything that receives the frames; opened before the render, so a bad path fails at
// once, and one that cannot be opened takes away what the others began.
std::vector<std::unique_ptr<FrameSink>> openSinks(const CliOptions& options, const ClipInput& clip) {
    std::vector<std::unique_ptr<FrameSink>> sinks;
    try {
        addSinks(options, clip, sinks);
    } catch (...) {
        discardAll(sinks);
        throw;
    }
    return sinks;
}

// A picture beyond the host's budget or this GL's largest texture is refused before
// anything of its size is allocated.
void checkRenderSize(const CliOptions& options, const ClipInput& clip) {
    const int side = std::max(clip.width, clip.height) + options.hardwarePadding;
    std::string reason;
    if (!withinPictureBudget(clip.width, clip.height))
        reason = pictureTooLargeText(clip.width, clip.height);
    else if (side > maxTextureSide())
        reason = "a picture of " + std::to_string(clip.width) + "x" + std::to_string(clip.height) +
                 " needs textures larger than this GL's " + std::to_string(maxTextureSide());
    if (reason.empty()) return;
    if (options.sizeGiven) throw UsageError("--size: " + reason);
    throw HostError("cannot render " + reason + "; choose a smaller --size");
}

int render(Host& host, const CliOptions& options, const PluginDescription& description) {
    checkOutputs(options);
    ClipInput clip = openInput(options);
    checkRenderSize(options, clip);
    checkOutputSizes(options, clip);
    ClipSettings settings;
    settings.parameters = resolveParameters(options, description);
    settings.fps = options.fps;
    settings.inputPadding = options.hardwarePadding;
    settings.width = clip.width;
    settings.height = clip.height;
    settings.frames = clip.frames;
    settings.progressOnTerminal = stderrIsTerminal();
    const std::vector<std::unique_ptr<FrameSink>> sinks = openSinks(options, clip);

    const ClipResult result = renderClip(host, *clip.source, settings, sinks);
    std::fputs(clipSummary(result).c_str(), stderr);
    if (!result.stoppedBecause.empty() && result.framesRendered == 0) {
        std::fprintf(stderr, "ffgl_host: error: %s; no frame was made, so nothing is written\n",
                     result.stoppedBecause.c_str());
        return kError;
    }
    if (!result.stoppedBecause.empty()) {
        std::fprintf(stderr, "ffgl_host: error: %s; stopped there, the %d frames before it are kept\n",
                     result.stoppedBecause.c_str(), result.framesRendered);
        return kError;
    }
    if (result.framesRendered == 0) {
        std::fprintf(stderr, "ffgl_host: error: '%s' gave no frame to render\n", options.inputFile.c_str());
        return kError;
    }
    if (result.framesFailed > 0) {
        std::fprintf(stderr, "ffgl_host: error: the plug-in failed %d of %d frames\n", result.framesFailed,
                     result.framesRendered);
        return kError;
    }
    return kOk;
}

int run(const CliOptions& options) {
    // Before the plug-in draws: it reads its clock once per process.
    choosePluginClock(options.clock == "wall" ? PluginClock::WallClock : PluginClock::HostTime);
    Plugin plugin(options.pluginPath);

    // A debug context, whose GL errors the host reports like state violations (the EGL
    // context collects them; the Windows build keeps its plain context).
    GlContextOptions contextOptions;
#ifndef _WIN32
    contextOptions.debug = true;
#endif
    const auto context = createGlContext(contextOptions);
    Host host(plugin, *context);
    PluginDescription description = queryDescription(host);

    int status = kOk;
    if (options.describe)
        describe(host, options, description);
    else
        status = render(host, options, description);
    host.deinitialise();

    for (const GlStateViolation& violation : host.violations())
        std::fprintf(stderr, "ffgl_host: GL state %s\n", describeViolation(violation).c_str());
    if (!host.violations().empty()) {
        std::fprintf(stderr, "ffgl_host: %zu GL state violations\n", host.violations().size());
        return kStateViolations;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef FX_HOST_VIDEO
    // The host reports every problem on one line of its own; FFmpeg's remarks stay quiet.
    av_log_set_level(AV_LOG_QUIET);
#endif
    try {
        const CliOptions options = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(usageText().c_str(), stdout);
            return kOk;
        }
        return run(options);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "ffgl_host: error: %s (see --help)\n", e.what());
        return kBadArguments;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ffgl_host: error: %s\n", e.what());
        return kError;
    }
}
