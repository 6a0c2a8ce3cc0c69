// cpu_cost: what one frame of the effect costs next to a pass-through effect, in one
// process and one run. The built-in performer clip goes through the pass-through test
// plug-in and through the effect at each size; for each, the process CPU time per frame
// (getrusage, all threads, so the renderer's own threads count) and the wall time per
// frame, each with its ratio to the pass-through. Each frame ends with glFinish, as a
// host waits for it. The two take turns over a few rounds (--rounds, default 3), a new
// instance each, and each keeps its least time: another program's load on the machine
// only ever adds time, and taking turns lets a slow spell fall on both.
//   cpu_cost --plugin LIB --passthrough LIB [--frames N] [--warmup N] [--rounds N]
//            [--sizes WxH,...] [--no-split] [--options WxH [--only NAME]]
// With --options WxH, instead: the cost of every option of every parameter at that size,
// each against the default frame (an option list's every label, a switch's other state, a
// range's two ends), one new instance per setting; with --only NAME, of that parameter's
// options alone.
// Then, unless --no-split, the split of the effect's frame into the pipeline's sections
// (the plug-in's pass timings in their glFinish mode, FX_PASS_TIMES=finish). That switch
// is read when the library loads, so the split runs on a second copy of the library,
// loaded after the switch is set; the timed figures above come from a copy loaded
// without it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "fxhost/gl/gl.h"
#include "fxhost/gl/context.h"
#include "fxhost/plugin/host.h"
#include "fxhost/host_error.h"
#include "fxhost/gl/input_texture.h"
#include "fxhost/plugin/description.h"
#include "fxhost/plugin/instance.h"
#include "fxhost/plugin/plugin.h"
#include "fxhost/clip/sample_clip.h"
#include "bench_support.h"

namespace {

constexpr int kInputRing = 8;     // distinct input frames uploaded before timing
constexpr int kSplitFrames = 30;  // the pass timings print every 30 frames
constexpr double kFps = 30.0;

using bench::Size;

struct Options {
    std::string plugin, passthrough;
    int frames = 20;
    int warmup = 5;
    int rounds = 3;  // turns of the pass-through and the effect per size
    // The usual sizes, then viewports at the extremes the plug-in accepts.
    std::vector<Size> sizes = {{480, 270}, {1280, 720}, {1920, 1080}, {4096, 16}, {16, 4096}, {8192, 64}, {1, 1}};
    bool split = true;
    std::optional<Size> optionTable;  // --options: the size of the table of every option's cost
    std::string onlyParameter;        // --only: that table for one parameter's options
};

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: cpu_cost --plugin LIB --passthrough LIB [--frames N] [--warmup N] [--rounds N] "
                 "[--sizes WxH,...] [--no-split] [--options WxH [--only NAME]]\n");
    std::exit(2);
}

std::vector<Size> parseSizes(const std::string& text) {
    const auto sizes = bench::parseSizes(text);
    if (!sizes) usage();
    return *sizes;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--no-split") {
            options.split = false;
            continue;
        }
        if (i + 1 >= argc) usage();
        const std::string value = argv[++i];
        if (flag == "--plugin") options.plugin = value;
        else if (flag == "--passthrough") options.passthrough = value;
        else if (flag == "--frames") options.frames = std::max(1, std::atoi(value.c_str()));
        else if (flag == "--warmup") options.warmup = std::max(0, std::atoi(value.c_str()));
        else if (flag == "--rounds") options.rounds = std::max(1, std::atoi(value.c_str()));
        else if (flag == "--sizes") options.sizes = parseSizes(value);
        else if (flag == "--options") options.optionTable = parseSizes(value).front();
        else if (flag == "--only") options.onlyParameter = value;
        else usage();
    }
    if (options.plugin.empty() || options.passthrough.empty() || options.sizes.empty()) usage();
    return options;
}

double cpuSeconds() { return bench::processCpuSeconds(); }

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The clip's first frames at one size, uploaded once so that no timed frame pays for
// drawing or uploading its input.
std::vector<fxhost::InputTexture> uploadClip(Size size) {
    std::vector<fxhost::InputTexture> ring(kInputRing);
    for (int i = 0; i < kInputRing; ++i)
        ring[static_cast<size_t>(i)].upload(fxhost::performerFrame(size.width, size.height, i));
    return ring;
}

struct Cost {
    double cpuMs = 0, wallMs = 0;  // per frame
};

// Runs `warmup` untimed and then `frames` timed frames of one new instance. The timed
// calls go to plugMain directly, with the output bound once, so the host's own state
// checks are not counted.
using Settings = std::vector<std::pair<std::uint32_t, float>>;  // parameter index and value

Cost runInstance(fxhost::Host& host, Size size, const std::vector<fxhost::InputTexture>& clip, int warmup,
                 int frames, const Settings& settings = {}) {
    fxhost::Instance instance(host, size.width, size.height);
    for (const auto& [index, value] : settings) instance.setParameter(index, value);
    fxhost::ScopedFramebuffer output(instance.outputFramebuffer());
    fxhost::ScopedViewport viewport(0, 0, size.width, size.height);
    auto frame = [&](int index) {
        double seconds = index / kFps;
        host.plugin().call(ffgl::kSetTime, ffgl::mixedPointer(&seconds), instance.handle());
        FFGLTextureStruct input = clip[static_cast<size_t>(index % kInputRing)].record();
        FFGLTextureStruct* inputs[] = {&input};
        ProcessOpenGLStruct record{1, inputs, instance.outputFramebuffer()};
        if (host.plugin().call(ffgl::kProcessOpenGL, ffgl::mixedPointer(&record), instance.handle()).UIntValue !=
            ffgl::kSuccess)
            throw fxhost::HostError("a frame failed at " + std::to_string(size.width) + "x" +
                                    std::to_string(size.height));
        glFinish();
    };
    for (int i = 0; i < warmup; ++i) frame(i);
    const double cpu0 = cpuSeconds(), wall0 = wallSeconds();
    for (int i = 0; i < frames; ++i) frame(warmup + i);
    const double cpu1 = cpuSeconds(), wall1 = wallSeconds();
    return {(cpu1 - cpu0) * 1e3 / frames, (wall1 - wall0) * 1e3 / frames};
}

void printCosts(const Options& options, fxhost::GlContext& context) {
    fxhost::Plugin passthrough(options.passthrough);
    fxhost::Plugin effect(options.plugin);
    fxhost::Host passthroughHost(passthrough, context);
    fxhost::Host effectHost(effect, context);
    if (!passthroughHost.initialise() || !effectHost.initialise()) throw fxhost::HostError("initialise failed");

    std::printf("%d timed frames per size after %d warm-up frames, the least of %d rounds taken in turns; "
                "CPU = process time, all threads\n",
                options.frames, options.warmup, options.rounds);
    std::printf("%-10s %14s %14s %8s   %14s %14s %8s\n", "size", "pass cpu ms", "effect cpu ms", "ratio",
                "pass wall ms", "effect wall ms", "ratio");
    for (const Size size : options.sizes) {
        const auto clip = uploadClip(size);
        Cost base, cost;
        for (int round = 0; round < options.rounds; ++round) {
            const Cost b = runInstance(passthroughHost, size, clip, options.warmup, options.frames);
            const Cost c = runInstance(effectHost, size, clip, options.warmup, options.frames);
            base = round == 0 ? b : Cost{std::min(base.cpuMs, b.cpuMs), std::min(base.wallMs, b.wallMs)};
            cost = round == 0 ? c : Cost{std::min(cost.cpuMs, c.cpuMs), std::min(cost.wallMs, c.wallMs)};
        }
        char label[32];
        std::snprintf(label, sizeof label, "%dx%d", size.width, size.height);
        std::printf("%-10s %14.3f %14.3f %8.1f   %14.3f %14.3f %8.1f\n", label, base.cpuMs, cost.cpuMs,
                    cost.cpuMs / base.cpuMs, base.wallMs, cost.wallMs, cost.wallMs / base.wallMs);
        std::fflush(stdout);
    }
    passthroughHost.deinitialise();
    effectHost.deinitialise();
}

// Every setting the option table tries: each label of an option list, the other state of
// a switch, both ends of a range; none that is the default.
std::vector<std::pair<std::string, Settings>> optionSettings(const fxhost::PluginDescription& description) {
    std::vector<std::pair<std::string, Settings>> settings;
    auto add = [&](const fxhost::ParameterInfo& p, float value, const std::string& shown) {
        if (value != p.defaultValue) settings.push_back({p.name + "=" + shown, {{p.index, value}}});
    };
    for (const fxhost::ParameterInfo& p : description.parameters) {
        if (p.type == ffgl::kTypeOption && !p.elements.empty()) {
            for (const fxhost::ParameterElement& e : p.elements) add(p, e.value, e.label);
        } else if (p.type == ffgl::kTypeBoolean) {
            add(p, p.defaultValue >= 0.5f ? 0.0f : 1.0f, p.defaultValue >= 0.5f ? "off" : "on");
        } else if (p.type == ffgl::kTypeStandard) {
            for (const float end : {p.min, p.max}) {
                char shown[32];
                std::snprintf(shown, sizeof shown, "%g", end);
                add(p, end, shown);
            }
        }
    }
    return settings;
}

void printOptionCosts(const Options& options, fxhost::GlContext& context) {
    fxhost::Plugin effect(options.plugin);
    fxhost::Host host(effect, context);
    if (!host.initialise()) throw fxhost::HostError("initialise failed");
    const Size size = *options.optionTable;
    const auto clip = uploadClip(size);
    auto settings = optionSettings(fxhost::queryDescription(effect));
    if (!options.onlyParameter.empty()) {
        const std::string prefix = options.onlyParameter + "=";
        settings.erase(std::remove_if(settings.begin(), settings.end(),
                                      [&](const auto& setting) { return setting.first.rfind(prefix, 0) != 0; }),
                       settings.end());
        if (settings.empty()) throw fxhost::HostError("no parameter " + options.onlyParameter + " with options to try");
    }
    // The default frame before and after the table, in case the machine's load moved.
    const Cost before = runInstance(host, size, clip, options.warmup, options.frames);
    std::vector<Cost> costs;
    for (const auto& setting : settings)
        costs.push_back(runInstance(host, size, clip, options.warmup, options.frames, setting.second));
    const Cost after = runInstance(host, size, clip, options.warmup, options.frames);
    const double base = (before.cpuMs + after.cpuMs) / 2;

    std::printf("every option at %dx%d, %d timed frames after %d warm-up frames, one new instance each\n",
                size.width, size.height, options.frames, options.warmup);
    std::printf("default frame: cpu %.3f ms (%.3f before the table, %.3f after)\n", base, before.cpuMs, after.cpuMs);
    std::printf("%-34s %12s %8s\n", "setting", "cpu ms", "ratio");
    int over = 0;
    for (size_t k = 0; k < settings.size(); ++k) {
        const double ratio = costs[k].cpuMs / base;
        over += ratio > 2.0;
        std::printf("%-34s %12.3f %8.2f%s\n", settings[k].first.c_str(), costs[k].cpuMs, ratio,
                    ratio > 2.0 ? "  over 2x" : "");
    }
    std::printf("%d of %zu settings over twice the default frame\n", over, settings.size());
    host.deinitialise();
}

// The last "passes cpu ms" and "passes wall ms" lines the plug-in wrote, by title.
std::map<std::string, std::vector<std::pair<std::string, double>>> lastSplit(const std::string& text) {
    std::map<std::string, std::vector<std::pair<std::string, double>>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos || line.rfind("passes ", 0) != 0) continue;
        std::istringstream values(line.substr(colon + 1));
        std::vector<std::pair<std::string, double>> sections;
        std::string label;
        double ms = 0;
        while (values >> label >> ms) sections.emplace_back(label, ms);
        lines[line.substr(0, colon)] = sections;
    }
    return lines;
}

// Runs 2 x 30 frames per size on a copy of the library loaded with the glFinish pass
// timings on, and prints the second line pair (the first includes the new instance's
// first frames).
void printSplit(const Options& options, fxhost::GlContext& context) {
    namespace fs = std::filesystem;
    const fs::path copy = fs::temp_directory_path() / ("cpu_cost_split_" + std::to_string(getpid()) + ".so");
    fs::copy_file(options.plugin, copy, fs::copy_options::overwrite_existing);
    setenv("FX_PASS_TIMES", "finish", 1);

    std::printf("\nsplit of the effect's frame, glFinish at each section (FX_PASS_TIMES=finish), %d frames\n",
                kSplitFrames);
    {
        fxhost::Plugin effect(copy.string());
        fxhost::Host host(effect, context);
        if (!host.initialise()) throw fxhost::HostError("initialise failed");
        for (const Size size : options.sizes) {
            const auto clip = uploadClip(size);
            // The plug-in writes its lines to the standard error stream: catch them in a file.
            std::fflush(stderr);
            const fs::path caught = fs::temp_directory_path() / ("cpu_cost_lines_" + std::to_string(getpid()));
            const int saved = dup(2);
            if (!std::freopen(caught.c_str(), "w", stderr)) throw fxhost::HostError("cannot catch stderr");
            runInstance(host, size, clip, kSplitFrames, kSplitFrames);
            std::fflush(stderr);
            dup2(saved, 2);
            close(saved);
            std::ifstream file(caught);
            std::stringstream text;
            text << file.rdbuf();
            fs::remove(caught);

            const auto lines = lastSplit(text.str());
            const auto cpu = lines.find("passes cpu ms");
            const auto wall = lines.find("passes wall ms");
            std::printf("%dx%d:", size.width, size.height);
            if (cpu == lines.end() || wall == lines.end() || cpu->second.size() != wall->second.size()) {
                std::printf(" no pass timings from the plug-in\n");
                continue;
            }
            double total = 0;
            for (const auto& section : cpu->second) total += section.second;
            std::printf(" cpu %.2f ms per frame\n", total);
            for (size_t k = 0; k < cpu->second.size(); ++k)
                std::printf("  %-7s cpu %9.3f ms %5.1f %%   wall %9.3f ms\n", cpu->second[k].first.c_str(),
                            cpu->second[k].second, total > 0 ? 100.0 * cpu->second[k].second / total : 0.0,
                            wall->second[k].second);
            std::fflush(stdout);
        }
        host.deinitialise();
    }
    fs::remove(copy);
}

// The software renderer's thread setting. Every pass wakes each of the renderer's threads
// and waits for all of them, so the effect's many small passes cost more CPU with more
// threads, next to the pass-through's single one: the ratios move with it.
std::string rendererThreads() {
    const char* value = std::getenv("LP_NUM_THREADS");
    return value && *value ? std::string("LP_NUM_THREADS=") + value
                           : std::string("LP_NUM_THREADS unset (llvmpipe: one thread per core, up to its limit)");
}

// The processor (its name, family and model, as /proc/cpuinfo gives them), how many
// threads it runs and the renderer's thread setting. The ratios depend on them: shading
// and filtering cost more, next to a copy, on some processors than on others, so figures
// from different machines do not compare.
std::string machineDescription() {
    std::map<std::string, std::string> fields{{"model name", "unknown processor"}, {"cpu family", "?"}, {"model", "?"}};
    std::ifstream info("/proc/cpuinfo");
    for (std::string line; std::getline(info, line) && !line.empty();) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        const std::string key = line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1);
        const size_t value = line.find_first_not_of(" \t", colon + 1);
        if (fields.count(key) && value != std::string::npos) fields[key] = line.substr(value);
    }
    return fields["model name"] + " (family " + fields["cpu family"] + ", model " + fields["model"] + "), " +
           std::to_string(std::thread::hardware_concurrency()) + " hardware threads; " + rendererThreads();
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    try {
        auto context = fxhost::createGlContext();
        std::printf("%s\n%s\n", context->description().c_str(), machineDescription().c_str());
        if (options.optionTable) {
            printOptionCosts(options, *context);
            return 0;
        }
        printCosts(options, *context);
        if (options.split) printSplit(options, *context);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cpu_cost: %s\n", error.what());
        return 1;
    }
    return 0;
}
