// frei0r_cost: what the frei0r module adds to a frame, in one process and one run. The
// built-in performer clip goes, at each size, through the plug-in hosted the way ffgl_host
// hosts it (straight alpha in, premultiply, upload, time and beat, process, read back,
// straight alpha out) and through zir_evarodive.so called as a frei0r host calls it, which
// does the same work on its own GL thread. For each, the process CPU time per frame (all
// threads) and the wall time per frame; the difference is the module's own cost: the hop
// to its thread, its copies and its locks.
//   frei0r_cost --module zir_evarodive.so --plugin LIB [--frames N] [--warmup N] [--sizes WxH,...]
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
#include <frei0r.h>
}

#include "fxhost/gl/context.h"
#include "fxhost/plugin/host.h"
#include "fxhost/host_error.h"
#include "fxhost/plugin/host_frame.h"
#include "fxhost/media/image.h"
#include "fxhost/gl/input_texture.h"
#include "fxhost/plugin/instance.h"
#include "fxhost/plugin/plugin.h"
#include "fxhost/plugin/clock.h"
#include "fxhost/clip/sample_clip.h"
#include "bench_support.h"

namespace {

constexpr double kFps = 30.0;
constexpr float kBpm = 120;

using bench::Size;

struct Options {
    std::string module, plugin;
    int frames = 20;
    int warmup = 5;
    std::vector<Size> sizes = {{480, 270}, {1280, 720}, {1920, 1080}};
};

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: frei0r_cost --module SO --plugin LIB [--frames N] [--warmup N] [--sizes WxH,...]\n");
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--module") {
            options.module = value;
        } else if (flag == "--plugin") {
            options.plugin = value;
        } else if (flag == "--frames") {
            options.frames = std::max(1, std::atoi(value.c_str()));
        } else if (flag == "--warmup") {
            options.warmup = std::max(0, std::atoi(value.c_str()));
        } else if (flag == "--sizes") {
            const auto sizes = bench::parseSizes(value);
            if (!sizes) usage();
            options.sizes = *sizes;
        } else {
            usage();
        }
    }
    if (argc % 2 == 0 || options.module.empty() || options.plugin.empty() || options.sizes.empty()) usage();
    return options;
}

struct Cost {
    double cpuMs = 0, wallMs = 0;
};

// Runs `frame(i)` for the warm-up frames, then times the rest.
template <class Frame>
Cost measure(const Options& options, Frame&& frame) {
    for (int i = 0; i < options.warmup; ++i) frame(i);
    const double cpu = bench::processCpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    for (int i = 0; i < options.frames; ++i) frame(options.warmup + i);
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    return {(bench::processCpuSeconds() - cpu) * 1000 / options.frames, wallSeconds * 1000 / options.frames};
}

// The clip's frames with straight alpha, as a frei0r host hands them over.
std::vector<fxhost::Image> clipFrames(Size size, int count) {
    std::vector<fxhost::Image> frames;
    for (int i = 0; i < count; ++i) {
        frames.push_back(fxhost::performerFrame(size.width, size.height, i));
        fxhost::unpremultiplyAlpha(frames.back());
    }
    return frames;
}

Cost hostCost(const Options& options, Size size, const std::vector<fxhost::Image>& frames) {
    fxhost::Plugin plugin(options.plugin);
    const auto context = fxhost::createGlContext();
    fxhost::Host host(plugin, *context);
    if (!host.initialise()) throw fxhost::HostError("the plug-in refused to initialise");
    fxhost::InputTexture input;
    Cost cost;
    {
        fxhost::Instance instance(host, size.width, size.height);
        cost = measure(options, [&](int i) {
            fxhost::Image picture = frames[i % frames.size()];
            fxhost::premultiplyAlpha(picture);
            input.upload(picture);
            fxhost::renderHostFrame(instance, input, i / kFps, kBpm);
            fxhost::Image output = instance.readOutput();
            fxhost::unpremultiplyAlpha(output);
        });
    }
    host.deinitialise();
    return cost;
}

struct Module {
    void* library = nullptr;
    template <class F>
    F function(const char* name) const {
        void* address = dlsym(library, name);
        if (!address) throw fxhost::HostError(std::string("the module has no ") + name);
        return reinterpret_cast<F>(address);
    }
};

Cost moduleCost(const Module& module, const Options& options, Size size, const std::vector<fxhost::Image>& frames) {
    auto construct = module.function<f0r_instance_t (*)(unsigned, unsigned)>("f0r_construct");
    auto update = module.function<void (*)(f0r_instance_t, double, const uint32_t*, uint32_t*)>("f0r_update");
    auto destruct = module.function<void (*)(f0r_instance_t)>("f0r_destruct");
    f0r_instance_t instance = construct(size.width, size.height);
    std::vector<uint32_t> out(static_cast<std::size_t>(size.width) * size.height);
    const Cost cost = measure(options, [&](int i) {
        const auto* in = reinterpret_cast<const uint32_t*>(frames[i % frames.size()].rgba.data());
        update(instance, i / kFps, in, out.data());
    });
    destruct(instance);
    return cost;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    try {
        fxhost::choosePluginClock(fxhost::PluginClock::HostTime);
        Module module{dlopen(options.module.c_str(), RTLD_NOW | RTLD_LOCAL)};
        if (!module.library) throw fxhost::HostError(dlerror());
        if (module.function<int (*)()>("f0r_init")() != 1) throw fxhost::HostError("f0r_init failed");

        std::printf("%d timed frames per size after %d warm-up frames; CPU = process time, all threads\n",
                    options.frames, options.warmup);
        std::printf("%-10s %12s %12s %9s %12s %12s %9s\n", "size", "host cpu ms", "frei0r cpu", "added",
                    "host wall ms", "frei0r wall", "added");
        for (const Size size : options.sizes) {
            const auto frames = clipFrames(size, 8);
            const Cost host = hostCost(options, size, frames);
            const Cost bridge = moduleCost(module, options, size, frames);
            const std::string label = std::to_string(size.width) + "x" + std::to_string(size.height);
            std::printf("%-10s %12.2f %12.2f %8.1f%% %12.2f %12.2f %8.1f%%\n", label.c_str(), host.cpuMs, bridge.cpuMs,
                        100 * (bridge.cpuMs - host.cpuMs) / host.cpuMs, host.wallMs, bridge.wallMs,
                        100 * (bridge.wallMs - host.wallMs) / host.wallMs);
        }
        module.function<void (*)()>("f0r_deinit")();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "frei0r_cost: %s\n", e.what());
        return 1;
    }
    return 0;
}
