// soak: a long run of the plug-in through the headless host, watching what it holds. The
// plug-in is linked in (its plugMain called as a host calls it) so that its own counts of
// live GL objects can be read beside the process's resident memory.
//   soak [--frames N] [--size WxH]      (defaults: 10000 frames at 320 x 180)
// Every frame changes a parameter; every 100 frames the output path changes (direct,
// 50 %, debris); every 1,000 the viewport (the given size and four fifths of it, the
// first change at frame 500); every 500 a second instance is made, draws a frame on each
// output path and is released. At each thousand frames one line: resident memory and the
// live GL objects by kind. Both must stay flat after the first thousand: the last line
// says whether they did (exit status 1 when not). The first thousand sees every kind of
// change once (both viewports, a passing instance on every path at both sizes), so that
// what the process holds after it is what it keeps, not what it meets for the first time.
// Resident memory is read as a host would see it, with nothing done to the process to
// lower it: it is judged. Beside it the heap in use (what the C library's allocator has
// handed out and not had back) and the free memory the allocator keeps, which tell a
// leak (the heap in use grows) from pages the allocator holds on to. Only after the last
// report is the allocator asked to hand its free pages back (malloc_trim), once, to show
// how much of the resident memory they were. Mesa keeps texture storage on that heap, and
// once a large block has been freed the allocator serves all smaller ones from its arenas
// rather than separate mappings, so the textures of instances coming and going leave
// free pages it keeps: "heap free" shows them.
//   --without WHAT[,WHAT]   leaves out a kind of change (parameters, paths, viewports,
//                           instances), to find which one makes memory grow
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

#include "fxhost/gl/gl.h"
#include "fxhost/gl/input_texture.h"
#include "fxhost/plugin/instance.h"
#include "fxhost/plugin/description.h"
#include "fxhost/clip/sample_clip.h"
#include "fxlinked/linked_plugin.h"

namespace {

using fxlinked::PluginResources;

// Growth of resident memory from the 1,000-frame report still counted as flat: Mesa's
// caches and the allocator's bookkeeping keep some slack.
constexpr long kFlatResidentKb = 8 * 1024;

struct Options {
    int frames = 10000;
    int width = 320;
    int height = 180;
    bool parameters = true, paths = true, viewports = true, instances = true;
};

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: soak [--frames N] [--size WxH] [--without parameters,paths,viewports,instances]\n");
    std::exit(2);
}

void leaveOut(Options& options, const std::string& list) {
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(',', start), list.size());
        const std::string what = list.substr(start, end - start);
        if (what == "parameters") options.parameters = false;
        else if (what == "paths") options.paths = false;
        else if (what == "viewports") options.viewports = false;
        else if (what == "instances") options.instances = false;
        else usage();
        start = end + 1;
    }
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--frames") {
            options.frames = std::atoi(argv[i + 1]);
        } else if (flag == "--size") {
            std::sscanf(argv[i + 1], "%dx%d", &options.width, &options.height);
        } else if (flag == "--without") {
            leaveOut(options, argv[i + 1]);
        } else {
            usage();
        }
    }
    return options;
}

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// What the C library's allocator holds: handed out and not had back (from its arenas and
// as separate mappings for large blocks), and free in its arenas but kept. Reading it
// changes nothing.
struct Heap {
    long inUseKb, freeKb;
};
Heap heap() {
    const struct mallinfo2 info = mallinfo2();
    return {static_cast<long>((info.uordblks + info.hblkhd) / 1024), static_cast<long>(info.fordblks / 1024)};
}

struct Report {
    int frame;
    long residentKb;
    Heap heap;
    PluginResources held;
};

void print(const Report& r) {
    const PluginResources& h = r.held;
    std::printf("%6d  %8.1f MB %8.1f MB %8.1f MB  %8d %12d %8d %7d %13d %7d %8d   %d\n", r.frame,
                r.residentKb / 1024.0, r.heap.inUseKb / 1024.0, r.heap.freeKb / 1024.0, h.textures, h.framebuffers,
                h.programs, h.buffers, h.vertexArrays, h.queries, h.samplers, h.sharedTargets);
    std::fflush(stdout);
}

// The three output paths by their parameters: "Render_Scale" option (1 full, 3 half) and
// "Material" option (0 "None", 1 "Auto", which turns debris on).
struct Path {
    float renderScale, material;
};
constexpr Path kPaths[] = {{1, 0}, {3, 0}, {1, 1}};

class Soak {
public:
    explicit Soak(const Options& options)
        : options_(options),
          plugin_(&fxlinked::plugMain, "linked plug-in"),
          context_(fxhost::createGlContext(debugOptions())),
          host_(plugin_, *context_) {
        description_ = fxhost::queryDescription(host_);
        for (const fxhost::ParameterInfo& p : description_.parameters)
            if (p.type != ffgl::kTypeOption) ranged_.push_back(&p);
    }

    int run() {
        std::printf("soak: %d frames at %d x %d\n", options_.frames, options_.width, options_.height);
        std::printf(" frame   resident heap in use  heap free  textures framebuffers programs buffers "
                    "vertex-arrays queries samplers   shared\n");
        std::vector<Report> reports;
        const auto started = std::chrono::steady_clock::now();
        {
            fxhost::Instance instance(host_, options_.width, options_.height);
            fxhost::InputTexture input;
            for (int frame = 0; frame < options_.frames; ++frame) {
                if (frame % 1000 == 500 && options_.viewports) resize(instance, frame);
                if (frame % 100 == 0) choosePath(instance, options_.paths ? frame / 100 : 0);
                if (options_.parameters) changeParameter(instance, frame);
                draw(instance, input, frame);
                if (frame % 500 == 499 && options_.instances) passingInstance(instance, frame);
                if ((frame + 1) % 1000 == 0) {
                    glFinish();
                    reports.push_back({frame + 1, residentKb(), heap(), fxlinked::pluginResources()});
                    print(reports.back());
                }
            }
        }
        host_.deinitialise();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const PluginResources after = fxlinked::pluginResources();
        const long resident = residentKb();
        malloc_trim(0);
        std::printf("after the last instance and DEINITIALISE: resident %.1f MB, %.1f MB once the allocator handed "
                    "its free pages back\n",
                    resident / 1024.0, residentKb() / 1024.0);
        std::printf("held then: %s\n", fxlinked::describe(after).c_str());
        std::printf("%d frames in %.0f s (%.1f per second), %d failed, %zu GL state violations or GL errors\n",
                    options_.frames, seconds, options_.frames / seconds, failedFrames_, host_.violations().size());
        for (size_t i = 0; i < host_.violations().size() && i < 10; ++i)
            std::printf("  %s\n", describeViolation(host_.violations()[i]).c_str());
        return verdict(reports, after);
    }

private:
    static fxhost::GlContextOptions debugOptions() {
        fxhost::GlContextOptions options;
        options.debug = true;
        return options;
    }

    void set(fxhost::Instance& instance, const char* name, float value) {
        if (!instance.setParameter(description_, name, value)) ++failedFrames_;
    }

    void choosePath(fxhost::Instance& instance, int step) {
        const Path& path = kPaths[step % 3];
        set(instance, "Render_Scale", path.renderScale);
        set(instance, "Material", path.material);
    }

    // One ranged parameter a frame, in turn, swept through its range.
    void changeParameter(fxhost::Instance& instance, int frame) {
        const fxhost::ParameterInfo& p = *ranged_[static_cast<size_t>(frame) % ranged_.size()];
        const double phase = frame * 0.6180339887 - static_cast<long>(frame * 0.6180339887);
        instance.setParameter(p.index, p.min + static_cast<float>(phase) * (p.max - p.min));
    }

    // Four fifths of the given size and the given size, in turn, from frame 500.
    void resize(fxhost::Instance& instance, int frame) {
        const bool smaller = (frame / 1000) % 2 == 0;
        const int w = smaller ? options_.width * 4 / 5 : options_.width;
        const int h = smaller ? options_.height * 4 / 5 : options_.height;
        if (!instance.resize(w, h)) ++failedFrames_;
    }

    void draw(fxhost::Instance& instance, fxhost::InputTexture& input, int frame) {
        input.upload(fxhost::performerFrame(instance.width(), instance.height(), frame));
        const bool drawn = instance.setTime(frame / 30.0) &&
                           instance.setBeat(120, static_cast<float>(frame % 60) / 60.0f) && instance.process(input);
        if (!drawn) ++failedFrames_;
    }

    void passingInstance(fxhost::Instance& resident, int frame) {
        fxhost::Instance passing(host_, resident.width(), resident.height());
        fxhost::InputTexture input;
        for (int path = 0; path < (options_.paths ? 3 : 1); ++path) {
            choosePath(passing, path);
            draw(passing, input, frame);
        }
    }

    int verdict(const std::vector<Report>& reports, const PluginResources& after) const {
        bool flat = true;
        long growth = 0, heapGrowth = 0;
        for (size_t i = 1; i < reports.size(); ++i) {
            // Every count: each kind of GL object, the cached programs, the shared targets
            // and the live instances.
            flat = flat && reports[i].held == reports[0].held;
            growth = std::max(growth, reports[i].residentKb - reports[0].residentKb);
            heapGrowth = std::max(heapGrowth, reports[i].heap.inUseKb - reports[0].heap.inUseKb);
        }
        const bool memoryFlat = growth <= kFlatResidentKb;
        const bool released = after == PluginResources{};
        const bool clean = failedFrames_ == 0 && host_.violations().empty();
        std::printf("soak: GL objects %s after the first thousand; resident memory grew at most %.1f MB (%s: at most "
                    "%.0f MB), the heap in use %.1f MB; %s; %s\n",
                    flat ? "flat" : "NOT flat", growth / 1024.0, memoryFlat ? "flat" : "NOT flat",
                    kFlatResidentKb / 1024.0, heapGrowth / 1024.0,
                    released ? "nothing held at the end" : "objects LEFT at the end",
                    clean ? "no failures" : "FAILURES");
        return flat && memoryFlat && released && clean ? 0 : 1;
    }

    Options options_;
    fxhost::Plugin plugin_;
    std::unique_ptr<fxhost::GlContext> context_;
    fxhost::Host host_;
    fxhost::PluginDescription description_;
    std::vector<const fxhost::ParameterInfo*> ranged_;
    int failedFrames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    try {
        return Soak(parse(argc, argv)).run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soak: error: %s\n", e.what());
        return 1;
    }
}
