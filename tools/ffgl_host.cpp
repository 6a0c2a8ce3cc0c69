// ffgl_host: loads an FFGL 2 effect, renders a clip through it in a headless OpenGL
// context and writes the frames as PNG files; reports every GL state the plug-in
// failed to hand back as a host expects, and every GL error it raised.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "fxhost/cli_options.h"
#include "fxhost/contact_sheet.h"
#include "fxhost/clip_renderer.h"
#include "fxhost/frame_source.h"
#include "fxhost/gl_context.h"
#include "fxhost/host.h"
#include "fxhost/instance.h"
#include "fxhost/parameter_value.h"
#include "fxhost/plugin.h"
#include "fxhost/plugin_description.h"
#include "fxhost/png_io.h"
#include "fxhost/preset.h"

namespace {

enum ExitStatus { kOk = 0, kError = 1, kBadArguments = 2, kStateViolations = 3 };

using namespace fxhost;

std::vector<std::pair<std::uint32_t, float>> resolveParameters(const CliOptions& options,
                                                               const PluginDescription& description) {
    std::vector<std::pair<std::uint32_t, float>> values;
    if (!options.presetPath.empty()) {
        ResolvedPreset preset = resolvePreset(readPresetFile(options.presetPath), description);
        for (const std::string& warning : preset.warnings)
            std::fprintf(stderr, "ffgl_host: warning: preset '%s': %s\n", options.presetPath.c_str(), warning.c_str());
        values = std::move(preset.values);
    }
    for (const ParameterSetting& setting : options.parameters) {
        const ParameterInfo* parameter = findParameter(description, setting.name);
        if (!parameter) throw UsageError("unknown parameter '" + setting.name + "' (see --describe)");
        values.emplace_back(parameter->index, parameterValue(*parameter, setting.value));
    }
    return values;
}

void describe(Host& host, const CliOptions& options, PluginDescription& description) {
    {
        Instance instance(host, options.width, options.height);
        queryDisplayNames(host, instance.handle(), description);
    }
    std::fputs(formatDescription(description).c_str(), stdout);
}

void writeContactSheet(const CliOptions& options, int framesWritten) {
    constexpr int kPicks = 12, kColumns = 4, kThumbWidth = 320;
    std::vector<Image> frames;
    for (int index : evenlySpacedFrames(framesWritten, kPicks))
        frames.push_back(readPng(options.outDir + "/" + frameFileName(index)));
    writePng(options.contactSheet, makeContactSheet(frames, kColumns, kThumbWidth));
    std::fprintf(stderr, "contact sheet written to %s\n", options.contactSheet.c_str());
}

int run(const CliOptions& options) {
    Plugin plugin(options.pluginPath);
    std::unique_ptr<FrameSource> source;
    if (!options.inputDir.empty()) source = std::make_unique<PngFolder>(options.inputDir);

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
    if (options.describe) {
        describe(host, options, description);
    } else {
        ClipSettings settings;
        settings.parameters = resolveParameters(options, description);
        settings.fps = options.fps;
        settings.inputPadding = options.hardwarePadding;
        settings.outDir = options.outDir;
        settings.width = options.width;
        settings.height = options.height;
        settings.frames = options.frames;
        if (source) {
            if (!options.sizeGiven) {
                const Image first = source->frame(0);
                settings.width = first.width;
                settings.height = first.height;
            }
            if (settings.frames == 0) settings.frames = source->length();
        } else {
            source = std::make_unique<PerformerClip>(options.width, options.height);
            if (settings.frames == 0) settings.frames = 30;
        }
        const ClipResult result = renderClip(host, *source, settings);
        std::fprintf(stderr, "%d frames written to %s\n", result.framesRendered, options.outDir.c_str());
        if (!options.contactSheet.empty() && !options.outDir.empty()) writeContactSheet(options, result.framesRendered);
        if (result.framesFailed > 0) {
            std::fprintf(stderr, "ffgl_host: error: the plug-in failed %d of %d frames\n", result.framesFailed,
                         result.framesRendered);
            status = kError;
        }
    }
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
