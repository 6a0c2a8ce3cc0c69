// zir_evarodive.so in the programs that load frei0r filters, from Debian's packages:
// FFmpeg, GStreamer and melt (MLT, under Kdenlive and Shotcut) each render a short clip
// through it with two parameters set, and every frame must be ffgl_host's frame for the
// same input, parameters and times. Also the thread cases (GStreamer destroying on its main
// thread, the filter twice in one FFmpeg graph, melt's parallel rendering), an odd size,
// and a machine without usable GL.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

extern "C" {
#include <frei0r.h>
}

#include "frei0r_hosts/frei0r_clip.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace {

using namespace fxtest;

const char* const kModule = FX_FREI0R_MODULE_DIR "/zir_evarodive.so";
const char* const kGstElement = "frei0r-filter-zod-zirevarodive";

// Two parameters set in every host: frei0r values and what the plug-in gets for them.
struct Setting {
    const char* name;
    double frei0r;
    const char* ffgl;
};
const Setting kSettings[] = {{"Drift", 0.75, "1.5"}, {"Keep", 0.5, "0.5"}};

// The module's parameters as a host sees them, read through its own f0r_ functions.
struct ModuleParameter {
    std::string name;
    double defaultValue = 0;
};

std::vector<ModuleParameter> moduleParameters() {
    void* module = dlopen(kModule, RTLD_NOW | RTLD_LOCAL);
    if (!module) return {};
    auto symbol = [module](const char* name) { return dlsym(module, name); };
    auto init = reinterpret_cast<int (*)()>(symbol("f0r_init"));
    auto info = reinterpret_cast<void (*)(f0r_plugin_info_t*)>(symbol("f0r_get_plugin_info"));
    auto paramInfo = reinterpret_cast<void (*)(f0r_param_info_t*, int)>(symbol("f0r_get_param_info"));
    auto construct = reinterpret_cast<f0r_instance_t (*)(unsigned, unsigned)>(symbol("f0r_construct"));
    auto getValue = reinterpret_cast<void (*)(f0r_instance_t, f0r_param_t, int)>(symbol("f0r_get_param_value"));
    auto destruct = reinterpret_cast<void (*)(f0r_instance_t)>(symbol("f0r_destruct"));
    auto deinit = reinterpret_cast<void (*)()>(symbol("f0r_deinit"));
    std::vector<ModuleParameter> parameters;
    if (init() != 1) return {};
    f0r_plugin_info_t plugin{};
    info(&plugin);
    f0r_instance_t instance = construct(64, 36);
    for (int i = 0; i < plugin.num_params; ++i) {
        f0r_param_info_t p{};
        paramInfo(&p, i);
        double value = -1;
        getValue(instance, &value, i);
        parameters.push_back({p.name, value});
    }
    destruct(instance);
    deinit();
    dlclose(module);
    return parameters;
}

// FFmpeg's filter_params: every parameter by position up to the last one set (an empty
// field would set 0, not the default).
std::string ffmpegParameters(const std::vector<ModuleParameter>& parameters) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        for (const Setting& s : kSettings)
            if (parameters[i].name == s.name) count = i + 1;
    std::ostringstream out;
    out.precision(17);
    for (std::size_t i = 0; i < count; ++i) {
        double value = parameters[i].defaultValue;
        for (const Setting& s : kSettings)
            if (parameters[i].name == s.name) value = s.frei0r;
        out << (i ? "|" : "") << value;
    }
    return out.str();
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// What the module or a GL library wrote: nothing, on a good run.
bool mentionsGl(const std::string& output) {
    return output.find("zir_evarodive:") != std::string::npos || output.find("EGL") != std::string::npos ||
           output.find("GL ") != std::string::npos;
}

// FFmpeg loses the frame times where it re-pads a frame's rows (widths that are not a
// multiple of 64 here: 160, 100) and the module says so in one line: the output without it.
const char* const kLostTimesLine = "zir_evarodive: FFmpeg lost the frame times";

std::string withoutLostTimes(const std::string& output) {
    std::istringstream lines(output);
    std::string kept, line;
    while (std::getline(lines, line))
        if (line.rfind(kLostTimesLine, 0) != 0) kept += line + "\n";
    return kept;
}

class Frei0rHostsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchFolder>("fx_frei0r_hosts");
        setenv("FREI0R_PATH", FX_FREI0R_MODULE_DIR, 1);
        setenv("GST_REGISTRY", ((*scratch_) / "gst_registry.bin").c_str(), 1);
        parameters_ = moduleParameters();
    }
    static void TearDownTestSuite() {
        clips_.clear();
        references_.clear();
        scratch_.reset();
    }

    static std::string path(const std::string& name) { return (*scratch_) / name; }

    // The clip at a size, made once per size.
    static const Clip& clip(int width, int height) {
        const auto key = std::make_pair(width, height);
        if (!clips_.count(key)) {
            const std::string folder = path("clip_" + std::to_string(width) + "x" + std::to_string(height));
            std::filesystem::create_directories(folder);
            clips_[key] = makeClip(folder, width, height);
        }
        return clips_[key];
    }

    // ffgl_host's frames of a clip, with the settings, on the clip's own times.
    static Frames hostFrames(const std::vector<std::string>& input, const std::string& folder, int count) {
        std::vector<std::string> arguments = {"--plugin", FX_PLUGIN_PATH, "--out", folder};
        arguments.insert(arguments.end(), input.begin(), input.end());
        for (const Setting& s : kSettings) arguments.insert(arguments.end(), {"--param", std::string(s.name) + "=" + s.ffgl});
        const ProgramRun r = runProgram(FX_HOST_PATH, arguments);
        EXPECT_EQ(r.status, 0) << r.output;
        return pngFrames(folder, count);
    }

    static const Frames& reference(int width, int height) {
        const auto key = std::make_pair(width, height);
        if (!references_.count(key))
            references_[key] = hostFrames({"--input", clip(width, height).movie},
                                          path("reference_" + std::to_string(width) + "x" + std::to_string(height)),
                                          kClipFrames);
        return references_[key];
    }

    static std::string gstProperties() {
        std::string text;
        for (const Setting& s : kSettings) text += " " + lowerCase(s.name) + "=" + std::to_string(s.frei0r);
        return text;
    }

    static std::vector<std::string> meltSettings() {
        std::vector<std::string> out;
        for (const Setting& s : kSettings) out.push_back(std::string(s.name) + "=" + std::to_string(s.frei0r));
        return out;
    }

    // A melt profile at the clip's size and rate.
    static std::string meltProfile(int width, int height) {
        const std::string file = path("profile_" + std::to_string(width) + "x" + std::to_string(height));
        writeMeltProfile(file, width, height);
        return file;
    }

    static ProgramRun melt(const Clip& input, const std::string& output, const std::string& realTime) {
        std::vector<std::string> arguments = {"-silent", "-profile", meltProfile(input.width, input.height), input.movie,
                                              "-attach", "frei0r.zir_evarodive"};
        for (const std::string& s : meltSettings()) arguments.push_back(s);
        arguments.insert(arguments.end(), {"-consumer", "avformat:" + output, "f=rawvideo", "vcodec=rawvideo",
                                           "pix_fmt=rgba", "real_time=" + realTime, "an=1"});
        return runProgram("melt", arguments);
    }

    static ProgramRun gstreamer(const Clip& input, const std::string& output) {
        // gst-launch-1.0 parses its own pipeline text: one argument per word.
        const std::string size = " width=" + std::to_string(input.width) + " height=" + std::to_string(input.height);
        const std::string pipeline = "gst-launch-1.0 -q filesrc location=" + shellQuoted(input.raw) +
                                     " ! rawvideoparse format=rgba" + size + " framerate=" + std::to_string(kClipRate) +
                                     "/1 ! " + kGstElement + gstProperties() + " ! filesink location=" + shellQuoted(output);
        return runProgram("sh", {"-c", pipeline});
    }

    static void expectFrames(const Frames& got, const Frames& expected) {
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_LE(largestDifference(got[i], expected[i]), 1) << "frame " << i;
    }

    static inline std::unique_ptr<ScratchFolder> scratch_;
    static inline std::vector<ModuleParameter> parameters_;
    // Made once per size for the suite, in its scratch folder.
    static inline std::map<std::pair<int, int>, Clip> clips_;
    static inline std::map<std::pair<int, int>, Frames> references_;
};

TEST_F(Frei0rHostsTest, TheModuleDescribesTheEffect) {
    ASSERT_FALSE(parameters_.empty()) << dlerror();
    for (const Setting& s : kSettings) {
        const bool found = std::any_of(parameters_.begin(), parameters_.end(),
                                       [&](const ModuleParameter& p) { return p.name == s.name; });
        EXPECT_TRUE(found) << s.name;
    }
    for (const ModuleParameter& p : parameters_) {
        EXPECT_GE(p.defaultValue, 0.0) << p.name;
        EXPECT_LE(p.defaultValue, 1.0) << p.name;
    }
    // The hosts find it by its file and element names.
    const ProgramRun query = runProgram("melt", {"-query", "filter=frei0r.zir_evarodive"});
    EXPECT_NE(query.output.find("identifier: frei0r.zir_evarodive"), std::string::npos) << query.output;
    const ProgramRun inspect = runProgram("gst-inspect-1.0", {kGstElement});
    EXPECT_EQ(inspect.status, 0) << inspect.output;
    EXPECT_NE(inspect.output.find("Zod ZirEvarodive"), std::string::npos) << inspect.output;
    EXPECT_EQ(inspect.output.find("No details"), std::string::npos) << "an empty explanation\n" << inspect.output;
}

TEST_F(Frei0rHostsTest, FfmpegRendersTheHostsFrames) {
    const Clip& input = clip(160, 96);
    const std::string out = path("ffmpeg.rgba");
    const ProgramRun r = runProgram("ffmpeg", {"-v", "error", "-nostdin", "-y", "-i", input.movie, "-vf",
                                               "frei0r=filter_name=zir_evarodive:filter_params=" + ffmpegParameters(parameters_),
                                               "-f", "rawvideo", "-pix_fmt", "rgba", out});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(mentionsGl(withoutLostTimes(r.output))) << r.output;
    expectFrames(rawFrames(out, 160, 96), reference(160, 96));
}

// gst-launch destroys the element's instance on its main thread, not the streaming thread
// that rendered it.
TEST_F(Frei0rHostsTest, GstreamerRendersTheHostsFrames) {
    const std::string out = path("gstreamer.rgba");
    const ProgramRun r = gstreamer(clip(160, 96), out);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(mentionsGl(r.output)) << r.output;
    expectFrames(rawFrames(out, 160, 96), reference(160, 96));
}

// One render thread, and several: with several, the module gives the frames of all
// threads' instances to one effect in time order, so the frames are the same.
TEST_F(Frei0rHostsTest, MeltRendersTheHostsFramesOnOneThreadOrSeveral) {
    for (const char* realTime : {"-1", "-2", "-3"}) {
        SCOPED_TRACE(std::string("real_time=") + realTime);
        const std::string out = path(std::string("melt") + realTime + ".rgba");
        const ProgramRun r = melt(clip(160, 96), out, realTime);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_FALSE(mentionsGl(r.output)) << r.output;
        expectFrames(rawFrames(out, 160, 96), reference(160, 96));
    }
}

// Two filters in one graph are two effects, the second drawing over the first's frames.
TEST_F(Frei0rHostsTest, FfmpegRendersTheFilterTwiceInOneGraph) {
    const Clip& input = clip(160, 96);
    const std::string filter = "frei0r=filter_name=zir_evarodive:filter_params=" + ffmpegParameters(parameters_);
    const std::string out = path("ffmpeg_twice.rgba");
    const ProgramRun r = runProgram("ffmpeg", {"-v", "error", "-nostdin", "-y", "-i", input.movie, "-vf",
                                               filter + "," + filter, "-f", "rawvideo", "-pix_fmt", "rgba", out});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(mentionsGl(withoutLostTimes(r.output))) << r.output;
    reference(160, 96);  // its PNG frames are the second pass's input
    const Frames twice = hostFrames({"--input-dir", path("reference_160x96"), "--fps", std::to_string(kClipRate)},
                                    path("reference_twice"), kClipFrames);
    expectFrames(rawFrames(out, 160, 96), twice);
}

// 100x74: GStreamer and MLT ignore frei0r's multiple-of-8 rule. FFmpeg 5.1 pads its rows
// to 16 pixels there (the frames come out sheared, as the README says) and loses the
// timestamps; it must still render every frame.
TEST_F(Frei0rHostsTest, AnOddSizeRendersInEveryHost) {
    const Clip& input = clip(100, 74);
    const ProgramRun viaGst = gstreamer(input, path("odd_gstreamer.rgba"));
    ASSERT_EQ(viaGst.status, 0) << viaGst.output;
    expectFrames(rawFrames(path("odd_gstreamer.rgba"), 100, 74), reference(100, 74));

    const ProgramRun viaMelt = melt(input, path("odd_melt.rgba"), "-1");
    ASSERT_EQ(viaMelt.status, 0) << viaMelt.output;
    expectFrames(rawFrames(path("odd_melt.rgba"), 100, 74), reference(100, 74));

    const ProgramRun viaFfmpeg =
        runProgram("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "rawvideo", "-pix_fmt", "rgba", "-s", "100x74", "-r",
                              std::to_string(kClipRate), "-i", input.raw, "-vf", "frei0r=zir_evarodive", "-f", "rawvideo",
                              "-pix_fmt", "rgba", path("odd_ffmpeg.rgba")});
    ASSERT_EQ(viaFfmpeg.status, 0) << viaFfmpeg.output;
    EXPECT_FALSE(mentionsGl(withoutLostTimes(viaFfmpeg.output))) << viaFfmpeg.output;
    EXPECT_EQ(rawFrames(path("odd_ffmpeg.rgba"), 100, 74).size(), static_cast<std::size_t>(kClipFrames));
}

// No EGL driver at all: one clear line, the frames pass through unchanged, exit 0.
TEST_F(Frei0rHostsTest, WithoutUsableGlFramesPassThrough) {
    const Clip& input = clip(160, 96);
    const std::string out = path("no_gl.rgba");
    const ProgramRun r = runProgram("env", {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json", "ffmpeg", "-v", "error",
                                            "-nostdin", "-y", "-i", input.movie, "-vf", "frei0r=zir_evarodive", "-f",
                                            "rawvideo", "-pix_fmt", "rgba", out});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(lineCount(r.output), 1) << r.output;
    EXPECT_NE(r.output.find("zir_evarodive: no usable OpenGL"), std::string::npos) << r.output;
    EXPECT_EQ(fileBytes(out), fileBytes(input.raw));

    // The README's recipe for FFmpeg and a width that is no multiple of 16: padded to one
    // before the filter and cropped after, the rows come through unsheared.
    const Clip& odd = clip(100, 74);
    const std::string padded = path("no_gl_padded.rgba");
    const ProgramRun p = runProgram(
        "env", {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json", "ffmpeg", "-v", "error", "-nostdin", "-y", "-f",
                "rawvideo", "-pix_fmt", "rgba", "-s", "100x74", "-r", std::to_string(kClipRate), "-i", odd.raw, "-vf",
                "pad=ceil(iw/16)*16:ih:color=black@0,frei0r=zir_evarodive,crop=100:74:0:0", "-f", "rawvideo",
                "-pix_fmt", "rgba", padded});
    ASSERT_EQ(p.status, 0) << p.output;
    EXPECT_EQ(fileBytes(padded), fileBytes(odd.raw));
}

// FFmpeg drops the frame times of a .mkv 100 wide (its rows are re-padded): the module
// says so in one line. The recipe it gives, padded to a multiple of 64 and cropped, keeps
// the times: the effect then draws on the padded frame, as ffgl_host does on the padded
// clip at the clip's own (millisecond) times.
TEST_F(Frei0rHostsTest, FfmpegLosesTheTimesAtAWidthAndThePaddingRecipeKeepsThem) {
    const Clip& input = clip(100, 74);
    const std::string mkv = path("clip_100x74.mkv"), paddedMkv = path("clip_128x74.mkv");
    const std::string pad = "pad=ceil(iw/64)*64:ih:color=black@0";
    for (const auto& [from, to, filter] : {std::make_tuple(input.movie, mkv, std::string("null")),
                                           std::make_tuple(input.movie, paddedMkv, pad)}) {
        const ProgramRun r = runProgram("ffmpeg", {"-v", "error", "-nostdin", "-y", "-i", from, "-vf", filter, "-c:v",
                                                   "ffv1", "-pix_fmt", "bgra", to});
        ASSERT_EQ(r.status, 0) << r.output;
    }
    const std::string filter = "frei0r=filter_name=zir_evarodive:filter_params=" + ffmpegParameters(parameters_);

    const ProgramRun bare = runProgram("ffmpeg", {"-v", "error", "-nostdin", "-y", "-i", mkv, "-vf", filter, "-f",
                                                  "rawvideo", "-pix_fmt", "rgba", path("lost_times.rgba")});
    ASSERT_EQ(bare.status, 0) << bare.output;
    EXPECT_EQ(lineCount(bare.output), 1) << bare.output;
    EXPECT_EQ(bare.output.rfind(kLostTimesLine, 0), 0u) << bare.output;
    EXPECT_NE(bare.output.find(pad + ",frei0r=zir_evarodive,crop=WIDTH:HEIGHT:0:0"), std::string::npos) << bare.output;

    const std::string out = path("kept_times.rgba");
    const ProgramRun padded = runProgram("ffmpeg", {"-v", "error", "-nostdin", "-y", "-i", mkv, "-vf",
                                                    pad + "," + filter + ",crop=100:74:0:0", "-f", "rawvideo",
                                                    "-pix_fmt", "rgba", out});
    ASSERT_EQ(padded.status, 0) << padded.output;
    EXPECT_EQ(padded.output, "");

    Frames expected = hostFrames({"--input", paddedMkv}, path("reference_padded_128x74"), kClipFrames);
    for (auto& frame : expected) {
        std::vector<std::uint8_t> cropped;
        for (int y = 0; y < 74; ++y)
            cropped.insert(cropped.end(), frame.begin() + y * 128 * 4, frame.begin() + (y * 128 + 100) * 4);
        frame = std::move(cropped);
    }
    expectFrames(rawFrames(out, 100, 74), expected);
}

// A clip's look does not depend on where its times start: moved before zero or far out by
// setpts, FFmpeg's frames are those of the clip at its own times, and the module says
// nothing (no times were lost). At 32 fps the far-out times are exact in FFmpeg's doubles;
// at 30 fps they carry FFmpeg's own rounding there (2 us at 1e10 s), which the effect shows.
TEST_F(Frei0rHostsTest, FfmpegFramesDoNotDependOnWhereTheTimesStart) {
    const Clip& input = clip(160, 96);  // a multiple of 16 wide: raw RGBA keeps its times
    const auto render = [&](int rate, const std::string& pts, const std::string& out) {
        const ProgramRun r = runProgram(
            "ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "rawvideo", "-pix_fmt", "rgba", "-s", "160x96", "-r",
                       std::to_string(rate), "-i", input.raw, "-vf", "setpts=" + pts + ",frei0r=zir_evarodive",
                       "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "rgba", out});
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output, "") << pts;
        return rawFrames(out, 160, 96);
    };
    const struct {
        int rate;
        const char* pts;
    } cases[] = {{30, "PTS-10/TB"}, {30, "PTS+100/TB"}, {32, "PTS+1e10/TB"}, {32, "PTS-1e9/TB"}};
    std::map<int, Frames> ownTimes;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pts) + " at " + std::to_string(c.rate) + " fps");
        if (!ownTimes.count(c.rate))
            ownTimes[c.rate] = render(c.rate, "PTS", path("own_times_" + std::to_string(c.rate) + ".rgba"));
        const Frames moved = render(c.rate, c.pts, path("moved_times.rgba"));
        ASSERT_EQ(ownTimes[c.rate].size(), static_cast<std::size_t>(kClipFrames));
        expectFrames(moved, ownTimes[c.rate]);
    }
}

}  // namespace
