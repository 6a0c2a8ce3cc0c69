// zir_evarodive.so in projects as the editors save them (several clips on a track, two
// tracks, filters with in and out points, keyframed parameters), rendered by melt on one
// thread and on several: every clip's frames must be the frames of that clip rendered
// alone, whatever else the project holds. Also MLT's slice threading, a GStreamer tee
// whose branches each carry the filter, and two GStreamer sources with a filter each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frei0r_hosts/frei0r_clip.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace {

using namespace fxtest;

constexpr int kWidth = 160, kHeight = 96;
// Longer than the frames any host keeps in flight, so a later clip's first frames come
// long after the first clip's.
constexpr int kLongFrames = 70;
// The clip: long enough for a second track's clip that starts after those frames.
constexpr int kClipLength = 96;
constexpr int kLateStart = kLongFrames + 2, kLateFrames = 20;

// One clip on a track: `blank` empty frames first, then frames in..out of the clip, with the
// filter (its properties as MLT XML) or without.
struct Entry {
    int blank = 0;
    int in = 0, out = 0;
    std::string filter;  // empty: no filter
};
using Track = std::vector<Entry>;

// `inOut`: the filter has the clip's in and out points, as Kdenlive saves it.
std::string filterXml(const std::string& properties, int id, const Entry& e, bool inOut) {
    std::ostringstream xml;
    xml << "<filter id=\"filter" << id << "\"";
    if (inOut) xml << " in=\"" << e.in << "\" out=\"" << e.out << "\"";
    xml << "><property name=\"mlt_service\">frei0r.zir_evarodive</property>" << properties << "</filter>";
    return xml.str();
}

// An MLT project: each clip its own producer with its filter inside, as the editors keep
// them; two tracks are composited with the second in the right half of the picture.
std::string projectXml(const std::string& clip, const std::vector<Track>& tracks, bool inOut) {
    std::ostringstream xml, playlists;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mlt>\n";
    int id = 0;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        playlists << "<playlist id=\"track" << t << "\">";
        for (const Entry& e : tracks[t]) {
            xml << "<producer id=\"clip" << id << "\"><property name=\"resource\">" << clip << "</property>"
                << (e.filter.empty() ? "" : filterXml(e.filter, id, e, inOut)) << "</producer>\n";
            if (e.blank) playlists << "<blank length=\"" << e.blank << "\"/>";
            playlists << "<entry producer=\"clip" << id << "\" in=\"" << e.in << "\" out=\"" << e.out << "\"/>";
            ++id;
        }
        playlists << "</playlist>\n";
    }
    xml << playlists.str() << "<tractor id=\"timeline\"><multitrack>";
    for (std::size_t t = 0; t < tracks.size(); ++t) xml << "<track producer=\"track" << t << "\"/>";
    xml << "</multitrack>";
    if (tracks.size() > 1)
        xml << "<transition><property name=\"mlt_service\">composite</property>"
               "<property name=\"a_track\">0</property><property name=\"b_track\">1</property>"
               "<property name=\"geometry\">50%/0%:50%x100%</property>"
               "<property name=\"always_active\">1</property></transition>";
    xml << "</tractor>\n</mlt>\n";
    return xml.str();
}

// The largest difference of one channel over columns [x0, x1) of two frames.
int largestDifferenceIn(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int x0, int x1) {
    int largest = 0;
    for (int y = 0; y < kHeight; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * kWidth * 4;
        const std::vector<std::uint8_t> ra(a.begin() + row + x0 * 4, a.begin() + row + x1 * 4);
        const std::vector<std::uint8_t> rb(b.begin() + row + x0 * 4, b.begin() + row + x1 * 4);
        largest = std::max(largest, largestDifference(ra, rb));
    }
    return largest;
}

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class EditorProjectsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchFolder>("fx_editor_projects");
        setenv("FREI0R_PATH", FX_FREI0R_MODULE_DIR, 1);
        setenv("GST_REGISTRY", ((*scratch_) / "gst_registry.bin").c_str(), 1);
        std::filesystem::create_directories(path("clip"));
        clip_ = makeClip(path("clip"), kWidth, kHeight, kClipLength);
        writeMeltProfile(path("profile"), kWidth, kHeight);
    }
    static void TearDownTestSuite() { scratch_.reset(); }

    static std::string path(const std::string& name) { return (*scratch_) / name; }

    // melt's frames of a project, on one render thread (-1) or several (-2); the render of
    // frame `lateFrame`, when given, held back a second (late_frame/late_frame.cpp).
    static Frames render(const std::string& name, const std::vector<Track>& tracks, bool inOut,
                         const std::string& realTime, std::optional<int> lateFrame = std::nullopt) {
        const std::string late = lateFrame ? "_late" + std::to_string(*lateFrame) : "";
        const std::string project = path(name + ".mlt"), out = path(name + realTime + late + ".rgba");
        std::ofstream(project) << projectXml(clip_.movie, tracks, inOut);
        std::vector<std::string> command;
        if (lateFrame)
            command = {std::string("LD_PRELOAD=") + FX_MELT_LATE_FRAME_PATH, "FX_LATE_FRAME=" + std::to_string(*lateFrame)};
        command.insert(command.end(), {"melt", "-silent", "-profile", path("profile"), project, "-consumer",
                                       "avformat:" + out, "f=rawvideo", "vcodec=rawvideo", "pix_fmt=rgba",
                                       "real_time=" + realTime, "an=1"});
        const ProgramRun r = runProgram("env", command);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find("zir_evarodive:"), std::string::npos) << r.output;
        return rawFrames(out, kWidth, kHeight);
    }

    // Frames [from, from + count) of `got` against the first `count` of `alone`, over
    // columns [x0, x1).
    static void expectSpan(const Frames& got, int from, const Frames& alone, int count, int x0, int x1) {
        ASSERT_GE(static_cast<int>(got.size()), from + count);
        ASSERT_GE(static_cast<int>(alone.size()), count);
        for (int i = 0; i < count; ++i)
            EXPECT_LE(largestDifferenceIn(got[from + i], alone[i], x0, x1), 1) << "frame " << from + i;
    }

    static inline std::unique_ptr<ScratchFolder> scratch_;
    static inline Clip clip_;
};

const char* const kDrift = "<property name=\"Drift\">0.75</property>";
const char* const kKeyframedKeep = "<property name=\"Keep\">0=0.1;40=0.9</property>";

// Two clips one after another on a track, each with its own filter: the second clip's
// frames are its own from its first frame, on one render thread and on several.
TEST_F(EditorProjectsTest, ClipsOneAfterAnotherEachGetTheirOwnEffect) {
    const Entry first{0, 0, kLongFrames - 1, kDrift}, second{0, 10, 33, kKeyframedKeep};
    const int secondFrames = second.out - second.in + 1;
    for (const bool inOut : {true, false}) {
        SCOPED_TRACE(inOut ? "filters with in and out" : "filters without in and out");
        const std::string tag = inOut ? "inout" : "plain";
        const Frames firstAlone = render("first_" + tag, {{first}}, inOut, "-1");
        const Frames secondAlone = render("second_" + tag, {{second}}, inOut, "-1");
        for (const char* realTime : {"-1", "-2"}) {
            SCOPED_TRACE(std::string("real_time=") + realTime);
            const Frames both = render("playlist_" + tag, {{first, second}}, inOut, realTime);
            expectSpan(both, 0, firstAlone, kLongFrames, 0, kWidth);
            expectSpan(both, kLongFrames, secondAlone, secondFrames, 0, kWidth);
        }
    }
}

// A clip on a second track that starts later, with the first track's clip going on: the
// second track is composited into the right half, so the left half shows the first track.
// Each clip is in turn on the first track, and its half must be what it is when the other
// clip has no filter.
TEST_F(EditorProjectsTest, ClipsOnTwoTracksEachGetTheirOwnEffect) {
    // The later clip starts long after the running one, or within the frames in flight.
    for (const int start : {kLateStart, 8}) {
        const Entry late{start, 10, 10 + kLateFrames - 1, kKeyframedKeep};
        const Entry running{0, 0, start + kLateFrames - 1, kDrift};
        const struct {
            const char* name;
            Entry lower, upper;
            int from, count;  // the lower clip's frames on the timeline
        } arrangements[] = {
            {"the running clip watched", running, late, 0, running.out + 1},
            {"the later clip watched", late, running, start, kLateFrames},
        };
        for (const auto& a : arrangements) {
            SCOPED_TRACE(std::string(a.name) + ", the later clip from frame " + std::to_string(start));
            const std::string tag = std::to_string(start) + (&a == arrangements ? "_running" : "_late");
            Entry plainUpper = a.upper;
            plainUpper.filter.clear();
            const Frames alone = render("lower_" + tag, {{a.lower}, {plainUpper}}, true, "-1");
            ASSERT_GE(static_cast<int>(alone.size()), a.from + a.count);
            const Frames lowerSpan(alone.begin() + a.from, alone.end());
            for (const char* realTime : {"-1", "-2"}) {
                SCOPED_TRACE(std::string("real_time=") + realTime);
                const Frames both = render("tracks_" + tag, {{a.lower}, {a.upper}}, true, realTime);
                expectSpan(both, a.from, lowerSpan, a.count, 0, kWidth / 2);
            }
        }
    }
}

// The project's last frame is the filtered clip's: past it every render thread passes the
// clip's last time again, some more than once, in any order, and the frame must still be the
// one a single thread draws, also when the last frame's own render thread comes after those
// copies. The filter on the upper clip, which starts a frame into its source.
TEST_F(EditorProjectsTest, TheLastFrameIsTheSameOnOneThreadOrSeveral) {
    constexpr int kLast = 38;
    const Entry lower{0, 0, kLast, ""}, upper{0, 1, kLast + 1, kDrift};
    const Frames one = render("last_frame", {{lower}, {upper}}, true, "-1");
    ASSERT_EQ(one.size(), static_cast<std::size_t>(kLast + 1));
    for (const char* realTime : {"-2", "-4"})
        for (const bool late : {false, true}) {
            SCOPED_TRACE(std::string("real_time=") + realTime + (late ? ", the last frame's thread late" : ""));
            const Frames several = render("last_frame", {{lower}, {upper}}, true, realTime,
                                          late ? std::optional<int>(kLast) : std::nullopt);
            expectSpan(several, 0, one, kLast + 1, 0, kWidth);
        }
}

// A render or a preview that starts inside a clip (a zone, a preview from the playhead)
// gives each frame the look it has in the whole render: MLT passes the clip's positions,
// and the effect is given them as they are. A still, opaque colour clip keeps the analysis
// fields as they are on any first frame, so every frame from the start on must match.
TEST_F(EditorProjectsTest, AFrameLooksTheSameWhereverTheRenderStarts) {
    constexpr int kFrames = 40, kStart = 15;
    const std::string project = path("from_inside.mlt");
    std::ofstream(project) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mlt>\n"
                              "<producer id=\"colour\" in=\"0\" out=\"" << kFrames - 1 << "\">"
                              "<property name=\"mlt_service\">color</property>"
                              "<property name=\"resource\">0xff8040ff</property>"
                              "<property name=\"length\">" << kFrames << "</property>"
                              "<filter id=\"effect\"><property name=\"mlt_service\">frei0r.zir_evarodive</property>"
                              "</filter></producer>\n"
                              "<playlist id=\"track0\"><entry producer=\"colour\" in=\"0\" out=\"" << kFrames - 1
                           << "\"/></playlist>\n<tractor id=\"timeline\"><multitrack><track producer=\"track0\"/>"
                              "</multitrack></tractor>\n</mlt>\n";
    const auto renderFrom = [&](int start, const std::string& realTime) {
        const std::string out = path("from_" + std::to_string(start) + realTime + ".rgba");
        const ProgramRun r = runProgram("melt", {"-silent", "-profile", path("profile"), project,
                                                 "in=" + std::to_string(start), "-consumer", "avformat:" + out,
                                                 "f=rawvideo", "vcodec=rawvideo", "pix_fmt=rgba",
                                                 "real_time=" + realTime, "an=1"});
        EXPECT_EQ(r.status, 0) << r.output;
        return rawFrames(out, kWidth, kHeight);
    };
    const Frames whole = renderFrom(0, "-1");
    ASSERT_EQ(whole.size(), static_cast<std::size_t>(kFrames));
    for (const char* realTime : {"-1", "-2"}) {
        SCOPED_TRACE(std::string("real_time=") + realTime);
        const Frames fromInside = renderFrom(kStart, realTime);
        ASSERT_EQ(fromInside.size(), static_cast<std::size_t>(kFrames - kStart));
        for (int i = 0; i < kFrames - kStart; ++i)
            EXPECT_EQ(largestDifference(fromInside[i], whole[kStart + i]), 0) << "frame " << kStart + i;
    }
}

// As many render threads as a machine with many cores gives a render: each thread's frames
// come 32 frame intervals apart, more than a second at 30 fps, and must still be drawn as
// one effect, the same as on one thread.
TEST_F(EditorProjectsTest, ManyRenderThreadsDrawAsOneThreadDoes) {
    const Entry lower{0, 0, 38, ""}, upper{0, 1, 39, kDrift};
    const Frames one = render("many_threads", {{lower}, {upper}}, true, "-1");
    ASSERT_EQ(one.size(), 39u);
    const Frames several = render("many_threads", {{lower}, {upper}}, true, "-32");
    expectSpan(several, 0, one, 39, 0, kWidth);
}

// Slice threading hands the filter strips of a frame: it says so once and passes the
// frames through, never drawing a strip as if it were a frame.
TEST_F(EditorProjectsTest, SliceThreadingPassesFramesThroughAndSaysSo) {
    const std::string out = path("slices.rgba");
    const ProgramRun r = runProgram("melt", {"-silent", "-profile", path("profile"), clip_.movie, "out=23", "-attach",
                                             "frei0r.zir_evarodive", "threads=0", "-consumer", "avformat:" + out,
                                             "f=rawvideo", "vcodec=rawvideo", "pix_fmt=rgba", "real_time=-1", "an=1"});
    ASSERT_EQ(r.status, 0) << r.output;
    const Frames got = rawFrames(out, kWidth, kHeight), input = rawFrames(clip_.raw, kWidth, kHeight);
    ASSERT_EQ(got.size(), 24u);
    // One strip per processor: with one, MLT hands over whole frames and the effect draws.
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor: MLT makes one slice";
    EXPECT_EQ(occurrences(r.output, "zir_evarodive:"), 1) << r.output;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_LE(largestDifference(got[i], input[i]), 1) << "frame " << i;
}

// A tee's two branches at one size: each branch is its own effect, equal to a run of that
// branch alone, with the same settings and with different ones.
TEST_F(EditorProjectsTest, GstreamerTeeBranchesEachGetTheirOwnEffect) {
    const auto source = [&] {
        return "gst-launch-1.0 -q filesrc location=" + shellQuoted(clip_.raw) + " ! rawvideoparse format=rgba width=" +
               std::to_string(kWidth) + " height=" + std::to_string(kHeight) + " framerate=" +
               std::to_string(kClipRate) + "/1";
    };
    const auto branch = [&](const std::string& settings, const std::string& out) {
        return " ! frei0r-filter-zod-zirevarodive " + settings + " ! filesink location=" + shellQuoted(out);
    };
    const struct {
        const char* name;
        std::string first, second;
    } cases[] = {{"same settings", "drift=0.75", "drift=0.75"}, {"different settings", "drift=0.75", "keep=0.9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tag = c.first == c.second ? "same" : "different";
        const std::string a = path("tee_a_" + tag + ".rgba"), b = path("tee_b_" + tag + ".rgba");
        const std::string aloneA = path("alone_a_" + tag + ".rgba"), aloneB = path("alone_b_" + tag + ".rgba");
        for (const auto& [settings, out] : {std::make_pair(c.first, aloneA), std::make_pair(c.second, aloneB)}) {
            const ProgramRun r = runProgram("sh", {"-c", source() + branch(settings, out)});
            ASSERT_EQ(r.status, 0) << r.output;
        }
        const ProgramRun r = runProgram(
            "sh", {"-c", source() + " ! tee name=t t. ! queue" + branch(c.first, a) + " t. ! queue" + branch(c.second, b)});
        ASSERT_EQ(r.status, 0) << r.output;
        for (const auto& [got, alone] : {std::make_pair(a, aloneA), std::make_pair(b, aloneB)}) {
            const Frames g = rawFrames(got, kWidth, kHeight), e = rawFrames(alone, kWidth, kHeight);
            ASSERT_EQ(g.size(), static_cast<std::size_t>(kClipLength));
            ASSERT_EQ(g.size(), e.size());
            for (std::size_t i = 0; i < g.size(); ++i) EXPECT_LE(largestDifference(g[i], e[i]), 1) << got << " frame " << i;
        }
    }
}

// Two sources in one pipeline whose times interleave as a filter's do when MLT splits it
// over render threads (two live sources, or one offset by half a frame): each element is
// still its own effect, equal to a run of its source alone.
TEST_F(EditorProjectsTest, GstreamerElementsOfSeparateSourcesEachGetTheirOwnEffect) {
    const std::string caps = " ! video/x-raw,format=RGBA,width=" + std::to_string(kWidth) +
                             ",height=" + std::to_string(kHeight) + ",framerate=" + std::to_string(kClipRate) + "/1";
    const auto branch = [&](const std::string& source, const std::string& out) {
        return " videotestsrc num-buffers=24 " + source + caps +
               " ! frei0r-filter-zod-zirevarodive ! filesink location=" + shellQuoted(out);
    };
    const struct {
        const char* name;
        std::string first, second;
    } cases[] = {
        {"one source offset by half a frame", "pattern=ball", "pattern=smpte timestamp-offset=16666667"},
        {"two live sources", "is-live=true pattern=ball", "is-live=true pattern=smpte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tag = &c == cases ? "offset" : "live";
        const std::string a = path("sources_a_" + tag + ".rgba"), b = path("sources_b_" + tag + ".rgba");
        const std::string aloneA = path("source_alone_a_" + tag + ".rgba");
        const std::string aloneB = path("source_alone_b_" + tag + ".rgba");
        for (const auto& [source, out] : {std::make_pair(c.first, aloneA), std::make_pair(c.second, aloneB)}) {
            const ProgramRun r = runProgram("sh", {"-c", "gst-launch-1.0 -q" + branch(source, out)});
            ASSERT_EQ(r.status, 0) << r.output;
        }
        const ProgramRun r = runProgram("sh", {"-c", "gst-launch-1.0 -q" + branch(c.first, a) + branch(c.second, b)});
        ASSERT_EQ(r.status, 0) << r.output;
        for (const auto& [got, alone] : {std::make_pair(a, aloneA), std::make_pair(b, aloneB)}) {
            const Frames g = rawFrames(got, kWidth, kHeight), e = rawFrames(alone, kWidth, kHeight);
            ASSERT_EQ(g.size(), 24u);
            ASSERT_EQ(g.size(), e.size());
            for (std::size_t i = 0; i < g.size(); ++i)
                EXPECT_LE(largestDifference(g[i], e[i]), 1) << got << " frame " << i;
        }
    }
}

}  // namespace
