#include "fxhost/clip/renderer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "fxhost/host_error.h"
#include "fxhost/plugin/host_frame.h"
#include "fxhost/gl/input_texture.h"
#include "fxhost/plugin/instance.h"
#include "fxhost/clip/progress_line.h"

namespace fxhost {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

int progressTotal(const ClipSettings& settings, const FrameSource& source) {
    if (settings.frames == 0) return source.length();
    return source.length() > 0 ? std::min(settings.frames, source.length()) : settings.frames;
}

}  // namespace

void discardAll(const std::vector<std::unique_ptr<FrameSink>>& sinks) {
    for (const auto& sink : sinks) sink->discard();
}

namespace {

ClipResult renderFrames(Host& host, FrameSource& source, const ClipSettings& settings,
                        const std::vector<std::unique_ptr<FrameSink>>& sinks) {
    Instance instance(host, settings.width, settings.height);
    for (const auto& [index, value] : settings.parameters)
        if (!instance.setParameter(index, value))
            throw HostError("the plug-in refused value " + std::to_string(value) + " for parameter " +
                            std::to_string(index));

    ClipResult result;
    result.stages = {{"input"}, {"effect"}};
    for (const auto& sink : sinks) result.stages.push_back({sink->label()});
    std::optional<ProgressLine> progress;
    if (settings.showProgress) progress.emplace(progressTotal(settings, source), stderr, settings.progressOnTerminal);

    InputTexture input;
    const Clock::time_point start = Clock::now();
    for (int i = 0; settings.frames == 0 || i < settings.frames; ++i) {
        Clock::time_point step = Clock::now();
        std::optional<SourceFrame> frame;
        try {
            frame = source.next();
        } catch (const HostError& error) {
            result.stoppedBecause = error.what();
            break;
        }
        if (!frame) break;
        result.stages[0].seconds += secondsSince(step);

        step = Clock::now();
        input.upload(frame->picture, settings.inputPadding);
        const double time = frame->seconds.value_or(i / settings.fps);
        if (!renderHostFrame(instance, input, time, settings.bpm)) ++result.framesFailed;
        const Image output = sinks.empty() ? Image() : instance.readOutput();
        result.stages[1].seconds += secondsSince(step);

        for (size_t s = 0; s < sinks.size(); ++s) {
            step = Clock::now();
            sinks[s]->add(frame->picture, output, time);
            result.stages[2 + s].seconds += secondsSince(step);
        }
        ++result.framesRendered;
        if (progress) progress->update(result.framesRendered, secondsSince(start));
    }
    if (progress) progress->finish();
    // A render that broke off gives no output its final name; one that made no frame
    // leaves no output at all.
    if (result.framesRendered == 0) discardAll(sinks);
    for (const auto& sink : sinks) {
        if (result.framesRendered > 0) sink->finish(result.stoppedBecause.empty());
        result.written.push_back(sink->written());
    }
    result.seconds = secondsSince(start);
    return result;
}

}  // namespace

ClipResult renderClip(Host& host, FrameSource& source, const ClipSettings& settings,
                      const std::vector<std::unique_ptr<FrameSink>>& sinks) {
    try {
        return renderFrames(host, source, settings, sinks);
    } catch (...) {
        // An output that cannot be written (a full disk...) or a plug-in that cannot be
        // set up ends the render: nothing half-written stays behind.
        discardAll(sinks);
        throw;
    }
}

std::string clipSummary(const ClipResult& result) {
    if (result.framesRendered == 0) return "";  // the caller says why
    const int frames = result.framesRendered;
    char head[160];
    std::snprintf(head, sizeof head, "rendered %d frames in %s (%.1f s), %.1f ms per frame", result.framesRendered,
                  clockText(result.seconds).c_str(), result.seconds, 1000 * result.seconds / frames);
    std::string text = head;
    std::string stages;
    for (const StageTime& stage : result.stages) {
        char part[96];
        std::snprintf(part, sizeof part, "%s%s %.1f", stages.empty() ? "" : ", ", stage.label.c_str(),
                      1000 * stage.seconds / frames);
        stages += part;
    }
    text += " (" + stages + " ms)\n";
    std::string written;
    for (const std::string& item : result.written) written += (written.empty() ? "" : ", ") + item;
    if (!written.empty()) text += "wrote " + written + "\n";
    return text;
}

}  // namespace fxhost
