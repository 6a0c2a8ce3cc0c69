/*
 * Runs one preview from opening the input to the exit status. Each turn uploads the current input
 * picture to a texture, renders it through the plug-in instance and draws the result with the
 * control panel into the window. Panel edits reach the instance after that drawing, so they show
 * from the next turn on. With a frame count of 0 the loop is interactive and follows the wall
 * clock; otherwise it steps a fixed time per frame and ends after that count.
 */
#include "preview/preview_session.h"
#include "preview/stop_signals.h"

#include <GLFW/glfw3.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "fxhost/plugin/host.h"
#include "fxhost/host_error.h"
#include "fxhost/plugin/host_frame.h"
#include "fxhost/gl/input_texture.h"
#include "fxhost/plugin/instance.h"
#include "fxhost/plugin/parameter_value.h"
#include "fxhost/plugin/plugin.h"
#include "fxhost/media/png_io.h"
#include "fxhost/plugin/preset.h"
#include "preview/control_panel.h"
#include "preview/glfw_window.h"
#include "preview/imgui_session.h"
#include "preview/input_source.h"
#include "preview/output_capture.h"
#include "preview/picture_view.h"
#include "preview/window_capture.h"

namespace preview {
namespace {

using namespace fxhost;

constexpr float kBpm = 120;

// The preset first, then every --param; each value sent and shown.
void applyStartValues(const PreviewOptions& options, const PluginDescription& description, Instance& instance,
                      ParameterPanel& panel) {
    ParameterChanges values;
    if (!options.presetPath.empty()) {
        ResolvedPreset preset = resolvePreset(readPresetFile(options.presetPath), description);
        for (const std::string& warning : preset.warnings)
            std::fprintf(stderr, "ffgl_preview: warning: preset '%s': %s\n", options.presetPath.c_str(),
                         warning.c_str());
        values = std::move(preset.values);
    }
    // Values are sent in list order, so the later one wins: a preset's 0.5 followed by a --param
    // of 1.5 for the same parameter leaves 1.5.
    for (const ParameterSetting& setting : options.parameters) values.push_back(resolveSetting(description, setting));
    for (const auto& [index, value] : values) {
        instance.setParameter(index, value);
        panel.set(index, value);
    }
}

// The next free "look_NNN" in the save folder: the frame as PNG and the values as preset.
std::string saveLook(const std::string& folder, const PluginDescription& description, const ParameterPanel& panel,
                     Instance& instance) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw HostError("cannot make folder '" + folder + "': " + error.message());
    for (int n = 1; n < 1000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "look_%03d", n);
        const fs::path base = fs::path(folder) / name;
        // Either file alone takes the number, so neither is overwritten: with look_001.png and
        // look_002.json there, the next look is look_003.
        if (fs::exists(base.string() + ".json") || fs::exists(base.string() + ".png")) continue;
        Image frame = instance.readOutput();
        // PNG holds straight alpha, so the colour is divided by it: 64 at alpha 128 becomes about
        // 128.
        unpremultiplyAlpha(frame);
        writePng(base.string() + ".png", frame);
        writePresetFile(base.string() + ".json", presetEntries(description, panel.values()));
        return "saved " + base.string() + ".json and .png";
    }
    throw HostError("folder '" + folder + "' holds 999 looks already");
}

int reportViolations(const Host& host) {
    for (const GlStateViolation& violation : host.violations())
        std::fprintf(stderr, "ffgl_preview: GL state %s\n", describeViolation(violation).c_str());
    if (host.violations().empty()) return kOk;
    std::fprintf(stderr, "ffgl_preview: %zu GL state violations\n", host.violations().size());
    return kStateViolations;
}

}  // namespace

int runPreview(const PreviewOptions& options) {
    // Declared first so that it is destroyed last: a signal during opening or clean-up is only
    // noted, and the loop checks for it before each turn.
    const StopSignals stop;
    // Read by the plug-in once, when its library loads.
    if (options.passTimes) setenv("FX_PASS_TIMES", "1", 1);
    Input in = openInput(options);
    // Taken before the window and the instance exist, because both get their size from this first
    // picture.
    std::optional<SourceFrame> shown = in.source->next();
    if (!shown) throw HostError("the input holds no frames");
    const Image first = shown->picture;
    Plugin plugin(options.pluginPath);

    const bool interactive = options.frames == 0;
    bool showInput = options.showInput;
    int windowWidth = 0, windowHeight = 0;
    windowSizeFor(first.width, first.height, showInput, windowWidth, windowHeight);
    OutputCapture capture;
    GlfwWindow window(windowWidth, windowHeight, "ffgl_preview: " + plugin.path(), interactive);
    Host host(plugin, window);
    PluginDescription description = queryDescription(host);
    int status = kOk;
    {
        // This scope releases the instance, the input texture and the GUI while the window still
        // exists and before host.deinitialise() below.
        Instance instance(host, first.width, first.height);
        // Needs a live instance, and must come before the panel is built from the description.
        queryDisplayNames(host, instance.handle(), description);
        ParameterPanel panel(description);
        applyStartValues(options, description, instance, panel);
        ImGuiSession gui(window.handle());
        const PictureSampler sampler;

        PanelState state;
        state.title = description.name + "   " + window.description();
        state.violations = &host.violations();
        FrameMeter meter;
        InputTexture input;
        input.upload(shown->picture);
        int shownIndex = 0;
        const double startMs = wallMs();
        for (int turn = 0; !window.shouldClose() && !stop.requested(); ++turn) {
            glfwPollEvents();
            // Interactive: the input plays at its own rate while the frames keep up, and one
            // frame a turn when they do not. Otherwise one input frame a turn at 1/fps steps,
            // as the headless host renders a clip.
            double time = turn / in.fps;
            if (interactive) {
                time = (wallMs() - startMs) / 1000.0;
                // One picture at most is fetched, however many are due. At 30 fps a turn at 0.11 s
                // gives due 3: next() runs once and shownIndex jumps from 0 to 3, so the two
                // missed pictures are not made up later.
                const int due = static_cast<int>(std::floor(time * in.fps));
                if (due > shownIndex) {
                    shown = in.source->next();
                    shownIndex = due;
                    // A source with nothing more to give leaves the last picture in the texture.
                    if (shown) input.upload(shown->picture);
                }
            } else if (turn > 0) {
                shown = in.source->next();
                if (!shown) throw HostError("the input ended after " + std::to_string(turn) + " frames");
                input.upload(shown->picture);
            }
            // A time carried by the picture itself replaces the stepped one.
            if (!interactive && shown->seconds) time = *shown->seconds;
            const double cpu0 = processCpuMs(), wall0 = wallMs();
            // Only the first failed frame is printed; the loop goes on and the status stays
            // kError.
            if (!renderHostFrame(instance, input, time, kBpm) && status == kOk) {
                std::fprintf(stderr, "ffgl_preview: the plug-in failed frame %d\n", turn + 1);
                status = kError;
            }
            // Waits for the GPU, so the wall time below covers the drawing and not just the
            // issuing of commands.
            glFinish();
            meter.add(wall0 / 1000.0, processCpuMs() - cpu0, wallMs() - wall0);

            window.framebufferSize(windowWidth, windowHeight);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, windowWidth, windowHeight);
            glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            // Back to GL's initial clear colour, so the grey does not carry over into later
            // clears.
            glClearColor(0, 0, 0, 0);
            gui.beginFrame();
            PictureSet pictures;
            pictures.sampler = sampler.id();
            pictures.output = instance.outputTexture();
            pictures.width = first.width;
            pictures.height = first.height;
            if (showInput) {
                pictures.input = input.record().Handle;
                pictures.inputHardwareWidth = static_cast<int>(input.record().HardwareWidth);
                pictures.inputHardwareHeight = static_cast<int>(input.record().HardwareHeight);
            }
            drawPictures(pictures, windowWidth, windowHeight);
            state.readout = meter.readout();
            state.passTimes = capture.passTimes();
            state.logLines = capture.recentLines();
            state.showInput = showInput;
            const PanelActions actions = drawControlPanel(state, panel, windowWidth, windowHeight);
            gui.render();

            for (const auto& [index, value] : actions.changes) instance.setParameter(index, value);
            if (actions.toggleInput) showInput = !showInput;
            if (actions.save) {
                try {
                    state.status = saveLook(options.saveDir, description, panel, instance);
                } catch (const HostError& e) {
                    // A failed save becomes a status text in the panel and does not end the
                    // preview.
                    state.status = std::string("not saved: ") + e.what();
                }
            }
            if (interactive && glfwGetKey(window.handle(), GLFW_KEY_ESCAPE) == GLFW_PRESS) break;
            // Turns count from 0, so --frames 3 ends at turn 2. The loop is left before
            // swapBuffers because the back buffer's content is undefined after a swap.
            if (!interactive && turn + 1 == options.frames) {
                if (!options.screenshot.empty()) writePng(options.screenshot, readWindow(windowWidth, windowHeight));
                if (!options.savePreset.empty())
                    writePresetFile(options.savePreset, presetEntries(description, panel.values()));
                break;
            }
            window.swapBuffers();
        }
    }
    host.deinitialise();
    if (stop.requested())
        std::fprintf(stderr, "ffgl_preview: stopped by %s: the instance released, the plug-in deinitialised\n",
                     stop.name().c_str());
    const int violations = reportViolations(host);
    // Violations outrank a failed frame: with both, the exit status is 3, not 1.
    return violations != kOk ? violations : status;
}

}  // namespace preview
