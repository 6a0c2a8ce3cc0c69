// zir_evarodive.so in Shotcut, from Debian's package: Shotcut 22.12 lists a filter only from
// a QML description in the filters folder beside its program, so each run uses a copy of
// the program with a share folder of its own, where the install script's system option
// writes the description. Under Xvfb, with its own HOME and app data folder, Shotcut reads
// the description, lists the filter, adds it to a clip as a user does (ui.qml setting every
// parameter's starting value by name) and saves the project. Shotcut's export renders a
// project by running melt on it; melt renders a project holding the filter with a changed
// parameter, and new projects as Shotcut makes them show what Shotcut's export and player
// do with the effect's alpha on the lowest track and on one above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "frei0r/parameter_map.h"
#include "frei0r_hosts/frei0r_clip.h"
#include "fxhost/plugin/description.h"
#include "fxhost/plugin/plugin.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace {

using namespace fxtest;
namespace fs = std::filesystem;

constexpr int kWidth = 160, kHeight = 96;

std::string fileText(const std::string& path) {
    const std::vector<std::uint8_t> bytes = fileBytes(path);
    return {bytes.begin(), bytes.end()};
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The project as Shotcut 22.12 saves it: the profile, one clip on track V1, and the
// clip's filters (MLT properties, name to value).
std::string project(const std::string& clip, const std::map<std::string, std::string>& filter) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" standalone=\"no\"?>\n"
        << "<mlt LC_NUMERIC=\"C\" version=\"7.12.0\" title=\"Shotcut version 22.12.22\" producer=\"main_bin\">\n"
        << "  <profile description=\"" << kWidth << "x" << kHeight << " " << kClipRate << " fps\" width=\"" << kWidth
        << "\" height=\"" << kHeight << "\" progressive=\"1\" sample_aspect_num=\"1\" sample_aspect_den=\"1\""
        << " display_aspect_num=\"" << kWidth << "\" display_aspect_den=\"" << kHeight << "\" frame_rate_num=\""
        << kClipRate << "\" frame_rate_den=\"1\" colorspace=\"709\"/>\n"
        << "  <playlist id=\"main_bin\">\n    <property name=\"xml_retain\">1</property>\n  </playlist>\n"
        << "  <producer id=\"producer0\" in=\"0\" out=\"" << kClipFrames - 1 << "\">\n"
        << "    <property name=\"length\">" << kClipFrames << "</property>\n"
        << "    <property name=\"resource\">" << clip << "</property>\n"
        << "    <property name=\"mlt_service\">avformat</property>\n";
    if (!filter.empty()) {
        out << "    <filter id=\"filter0\" out=\"" << kClipFrames - 1 << "\">\n";
        for (const auto& [name, value] : filter)
            out << "      <property name=\"" << name << "\">" << value << "</property>\n";
        out << "    </filter>\n";
    }
    out << "  </producer>\n"
        << "  <playlist id=\"playlist0\">\n"
        << "    <property name=\"shotcut:video\">1</property>\n"
        << "    <property name=\"shotcut:name\">V1</property>\n"
        << "    <entry producer=\"producer0\" in=\"0\" out=\"" << kClipFrames - 1 << "\"/>\n"
        << "  </playlist>\n"
        << "  <tractor id=\"tractor0\" title=\"Shotcut version 22.12.22\">\n"
        << "    <property name=\"shotcut\">1</property>\n"
        << "    <track producer=\"playlist0\"/>\n"
        << "  </tractor>\n"
        << "</mlt>\n";
    return out.str();
}

// The properties of the project's filter that runs a service.
std::map<std::string, std::string> filterProperties(const std::string& projectText, const std::string& service) {
    const std::regex filterElement("<filter[^>]*>([\\s\\S]*?)</filter>");
    const std::regex property("<property name=\"([^\"]*)\">([^<]*)</property>");
    for (std::sregex_iterator f(projectText.begin(), projectText.end(), filterElement), end; f != end; ++f) {
        const std::string body = (*f)[1];
        std::map<std::string, std::string> properties;
        for (std::sregex_iterator p(body.begin(), body.end(), property); p != end; ++p) properties[(*p)[1]] = (*p)[2];
        if (properties["mlt_service"] == service) return properties;
    }
    return {};
}

// A clip's producer in a project, with the filter's properties when there are any.
std::string clipProducer(const std::string& id, const std::string& movie,
                         const std::map<std::string, std::string>& filter) {
    std::ostringstream out;
    out << "  <producer id=\"" << id << "\" in=\"0\" out=\"" << kClipFrames - 1 << "\">\n"
        << "    <property name=\"length\">" << kClipFrames << "</property>\n"
        << "    <property name=\"resource\">" << movie << "</property>\n"
        << "    <property name=\"mlt_service\">avformat-novalidate</property>\n";
    if (!filter.empty()) {
        out << "    <filter id=\"" << id << "_filter\" out=\"" << kClipFrames - 1 << "\">\n";
        for (const auto& [name, value] : filter) out << "      <property name=\"" << name << "\">" << value << "</property>\n";
        out << "    </filter>\n";
    }
    out << "  </producer>\n";
    return out.str();
}

// A colour clip as Shotcut's Open Other > Color makes it (#AARRGGBB).
std::string colourProducer(const std::string& id, const std::string& colour) {
    return "  <producer id=\"" + id + "\" in=\"0\" out=\"" + std::to_string(kClipFrames - 1) + "\">\n" +
           "    <property name=\"length\">" + std::to_string(kClipFrames) + "</property>\n" +
           "    <property name=\"resource\">" + colour + "</property>\n" +
           "    <property name=\"mlt_service\">color</property>\n" +
           "    <property name=\"mlt_image_format\">rgba</property>\n  </producer>\n";
}

// A project as Shotcut 22.12 makes a new one (read from one it saved): the hidden
// background track of transparent black ("0"), then the video tracks from V1 up, each
// with one producer (`producers`, bottom first, ids "v1", "v2", ...); each track's audio
// mixed in and its picture blended by qtblend onto the track below, but for V1, whose
// blend Shotcut turns off ("disable" 1).
std::string newProject(const std::vector<std::string>& producers) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" standalone=\"no\"?>\n"
        << "<mlt LC_NUMERIC=\"C\" version=\"7.12.0\" title=\"Shotcut version 22.12.22\" producer=\"main_bin\">\n"
        << "  <profile description=\"automatic\" width=\"" << kWidth << "\" height=\"" << kHeight
        << "\" progressive=\"1\" sample_aspect_num=\"1\" sample_aspect_den=\"1\" display_aspect_num=\"" << kWidth
        << "\" display_aspect_den=\"" << kHeight << "\" frame_rate_num=\"" << kClipRate
        << "\" frame_rate_den=\"1\" colorspace=\"601\"/>\n"
        << "  <playlist id=\"main_bin\">\n    <property name=\"xml_retain\">1</property>\n  </playlist>\n"
        << colourProducer("black", "0") << "  <playlist id=\"background\">\n    <entry producer=\"black\" in=\"0\" out=\""
        << kClipFrames - 1 << "\"/>\n  </playlist>\n";
    for (std::size_t t = 0; t < producers.size(); ++t)
        out << producers[t] << "  <playlist id=\"playlist" << t << "\">\n"
            << "    <property name=\"shotcut:video\">1</property>\n"
            << "    <property name=\"shotcut:name\">V" << t + 1 << "</property>\n"
            << "    <entry producer=\"v" << t + 1 << "\" in=\"0\" out=\"" << kClipFrames - 1 << "\"/>\n  </playlist>\n";
    out << "  <tractor id=\"tractor0\" title=\"Shotcut version 22.12.22\">\n"
        << "    <property name=\"shotcut\">1</property>\n    <track producer=\"background\"/>\n";
    for (std::size_t t = 0; t < producers.size(); ++t) out << "    <track producer=\"playlist" << t << "\"/>\n";
    for (std::size_t t = 1; t <= producers.size(); ++t)
        out << "    <transition>\n      <property name=\"a_track\">0</property>\n      <property name=\"b_track\">" << t
            << "</property>\n      <property name=\"mlt_service\">mix</property>\n"
            << "      <property name=\"always_active\">1</property>\n      <property name=\"sum\">1</property>\n"
            << "    </transition>\n"
            << "    <transition>\n      <property name=\"a_track\">" << t - 1 << "</property>\n"
            << "      <property name=\"b_track\">" << t << "</property>\n"
            << "      <property name=\"compositing\">0</property>\n      <property name=\"distort\">0</property>\n"
            << "      <property name=\"rotate_center\">0</property>\n"
            << "      <property name=\"mlt_service\">qtblend</property>\n"
            << "      <property name=\"disable\">" << (t == 1 ? 1 : 0) << "</property>\n    </transition>\n";
    out << "  </tractor>\n</mlt>\n";
    return out.str();
}

// Straight RGBA frames as they look over black, alpha dropped: what an .mp4 of them shows.
Frames overBlack(const Frames& frames) {
    Frames out;
    for (const std::vector<std::uint8_t>& f : frames) {
        std::vector<std::uint8_t> rgb;
        for (std::size_t i = 0; i + 3 < f.size(); i += 4)
            for (int c = 0; c < 3; ++c) rgb.push_back(static_cast<std::uint8_t>((f[i + c] * f[i + 3] + 127) / 255));
        out.push_back(std::move(rgb));
    }
    return out;
}

// Straight RGBA frames with their alpha dropped: the colours as they are.
Frames alphaDropped(const Frames& frames) {
    Frames out;
    for (const std::vector<std::uint8_t>& f : frames) {
        std::vector<std::uint8_t> rgb;
        for (std::size_t i = 0; i + 3 < f.size(); i += 4) rgb.insert(rgb.end(), f.begin() + i, f.begin() + i + 3);
        out.push_back(std::move(rgb));
    }
    return out;
}

double meanLevel(const std::vector<std::uint8_t>& frame) {
    double sum = 0;
    for (const std::uint8_t v : frame) sum += v;
    return frame.empty() ? 0 : sum / frame.size();
}

bool isEmber(const std::uint8_t* pixel) { return pixel[0] >= 128 && pixel[0] > 2 * pixel[1] && pixel[0] > 2 * pixel[2]; }

// The columns where any pixel changes from one frame to the next.
std::vector<bool> movingColumns(const Frames& frames) {
    std::vector<bool> moving(kWidth, false);
    for (std::size_t f = 1; f < frames.size(); ++f)
        for (std::size_t i = 0; i + 3 < frames[f].size(); i += 4)
            for (int c = 0; c < 3; ++c)
                if (std::abs(frames[f][i + c] - frames[f - 1][i + c]) > 24) moving[(i / 4) % kWidth] = true;
    return moving;
}

class ShotcutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = std::make_unique<ScratchFolder>("fx_editors_shotcut");
        setenv("FREI0R_PATH", FX_FREI0R_MODULE_DIR, 1);
        fs::create_directories(path("clip"));
        clip_ = makeClip(path("clip"), kWidth, kHeight);
        const fxhost::Plugin library(FX_PLUGIN_PATH);
        parameters_ = fxbridge::bridgeParameters(fxhost::queryDescription(library));
        // Ordinary footage: the performer laid over an opaque background, no alpha.
        opaqueMovie_ = path("clip/opaque.mov");
        runProgram("ffmpeg", {"-v", "error", "-nostdin", "-y", "-i", clip_.movie, "-filter_complex",
                              "color=c=0x305878:s=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":r=" +
                                  std::to_string(kClipRate) + "[bg];[bg][0:v]overlay=shortest=1,format=rgb24",
                              "-c:v", "qtrle", opaqueMovie_});
    }
    static void TearDownTestSuite() { scratch_.reset(); }

    static std::string path(const std::string& name) { return (*scratch_) / name; }

    // Shotcut's program copied into FOLDER/bin with FOLDER/share/shotcut/ beside it: its own
    // files linked in, and qml/filters/ a folder of links to Shotcut's filters that the test
    // can add to. Shotcut finds its share folder from its program's real path.
    static std::string shotcutCopy(const std::string& folder) {
        const ProgramRun found = runProgram("sh", {"-c", "readlink -f \"$(command -v shotcut)\""});
        const fs::path program = found.output.substr(0, found.output.find('\n'));
        const fs::path share = program.parent_path().parent_path() / "share" / "shotcut";
        const fs::path copy = fs::path(folder) / "bin" / "shotcut";
        const fs::path copyShare = fs::path(folder) / "share" / "shotcut";
        fs::create_directories(copy.parent_path());
        fs::copy_file(program, copy);
        fs::create_directories(copyShare / "qml" / "filters");
        for (const fs::path& from : {share, share / "qml", share / "qml" / "filters"})
            for (const fs::directory_entry& e : fs::directory_iterator(from)) {
                const fs::path to = copyShare / fs::relative(e.path(), share);
                if (!fs::exists(to)) fs::create_directory_symlink(e.path(), to);
            }
        return copy.string();
    }

    // The filter as Shotcut saves it: every parameter at its starting value, Body_Emit 0,
    // and Keep as given (both spread over 0..1, so also the plug-in's values).
    static std::map<std::string, std::string> filterAt(const std::string& keep) {
        std::map<std::string, std::string> filter = {{"mlt_service", "frei0r.zir_evarodive"}};
        for (const fxbridge::BridgeParameter& p : parameters_) filter[p.ffgl.name] = std::to_string(p.defaultValue);
        filter["Body_Emit"] = "0";
        filter["Keep"] = keep;
        return filter;
    }

    // ffgl_host's frames (straight RGBA) of the opaque clip with Body_Emit 0 and Keep as given.
    static Frames hostFrames(const std::string& keep) {
        const std::string folder = path("host_keep_" + keep);
        const ProgramRun r = runProgram(FX_HOST_PATH, {"--plugin", FX_PLUGIN_PATH, "--input", opaqueMovie_, "--out",
                                                       folder, "--param", "Body_Emit=0", "--param", "Keep=" + keep});
        EXPECT_EQ(r.status, 0) << r.output;
        return pngFrames(folder, kClipFrames);
    }

    // Shotcut's export of a project: Shotcut's export job runs melt on the project, on
    // Shotcut's display (qtblend needs one). Raw RGB: the picture an .mp4 holds, without
    // its coding.
    static Frames exported(const std::string& projectText, const std::string& name) {
        const std::string projectFile = path(name + ".mlt"), out = path(name + ".rgb");
        writeText(projectFile, projectText);
        const ProgramRun r = runProgram("xvfb-run", {"-a", "melt", "-silent", projectFile, "-consumer", "avformat:" + out,
                                                     "f=rawvideo", "vcodec=rawvideo", "pix_fmt=rgb24", "real_time=-1",
                                                     "an=1"});
        EXPECT_EQ(r.status, 0) << r.output;
        return rawFrames(out, kWidth, kHeight, 3);
    }

    static inline std::unique_ptr<ScratchFolder> scratch_;
    static inline std::string opaqueMovie_;
    static inline Clip clip_;
    static inline std::vector<fxbridge::BridgeParameter> parameters_;
};

TEST_F(ShotcutTest, ReadsTheDescriptionAndAddsTheFilterWithItsDefaults) {
    const std::string shotcut = shotcutCopy(path("shotcut"));
    const std::string userFilters = path("user_filters");
    const ProgramRun install =
        runProgram("env", {"PATH=" + fs::path(shotcut).parent_path().string() + ":" + std::getenv("PATH"),
                           "SHOTCUT_FILTERS_DIR=" + userFilters, "FX_BUILD_DIR=" FX_BUILD_DIR,
                           FX_SOURCE_DIR "/scripts/install-shotcut-filter.sh", "--system-shotcut"});
    ASSERT_EQ(install.status, 0) << install.output;
    const fs::path systemFilter = path("shotcut/share/shotcut/qml/filters/zir_evarodive");
    for (const fs::path& folder : {fs::path(userFilters) / "zir_evarodive", systemFilter})
        for (const char* file : {"meta.qml", "ui.qml"}) EXPECT_TRUE(fs::is_regular_file(folder / file)) << folder / file;

    // The clicks wait fixed times for Shotcut's panels: a machine busy enough to outlast
    // them gets another try, from scratch.
    const std::string projectFile = path("added.mlt");
    ProgramRun run;
    for (int attempt = 0; attempt < 3 && run.status != 0; ++attempt) {
        fs::remove_all(path("home"));
        fs::remove_all(path("appdata"));
        fs::create_directories(path("home"));
        fs::create_directories(path("appdata"));
        writeText(projectFile, project(clip_.movie, {}));
        run = runProgram("env", {"HOME=" + path("home"), "timeout", "-k", "10", "180", "xvfb-run", "-a", "-s",
                                 "-screen 0 1280x1024x24", FX_EDITORS_DIR "/shotcut_add_filter.sh", shotcut,
                                 path("appdata"), projectFile});
    }
    const std::string log = fileText(path("appdata/shotcut-log.txt"));
    EXPECT_EQ(run.status, 0) << run.output << fileText(path("appdata/output.txt"));

    // Shotcut read the description from the copy's folder, listed the filter, and had no
    // QML error for its files (a QML error names the file).
    EXPECT_NE(log.find("reading filter metadata \"zir_evarodive\" \"meta.qml\""), std::string::npos) << log;
    EXPECT_NE(log.find("added filter \"Zod ZirEvarodive\""), std::string::npos) << log;
    EXPECT_EQ(log.find("filters/zir_evarodive/"), std::string::npos) << log;

    // ui.qml set every parameter by name when the filter was added: the plug-in's defaults,
    // but for an opaque clip embers only where it moves (Body_Emit 0) over the picture
    // undimmed (Keep 1).
    const std::map<std::string, double> opaqueStart = {{"Body_Emit", 0.0}, {"Keep", 1.0}};
    const std::map<std::string, std::string> saved = filterProperties(fileText(projectFile), "frei0r.zir_evarodive");
    ASSERT_FALSE(saved.empty()) << fileText(projectFile);
    for (const fxbridge::BridgeParameter& p : parameters_) {
        const auto value = saved.find(p.ffgl.name);
        ASSERT_NE(value, saved.end()) << p.ffgl.name;
        const auto start = opaqueStart.find(p.ffgl.name);
        const double expected = start != opaqueStart.end() ? start->second : p.defaultValue;
        EXPECT_NEAR(std::atof(value->second.c_str()), expected, 1e-5) << p.ffgl.name;
    }
}

TEST_F(ShotcutTest, ItsExportRendersTheEffectOfAProjectWithTheFilter) {
    // As Shotcut saves the filter, every parameter at its default but Drift, changed.
    std::map<std::string, std::string> filter = {{"mlt_service", "frei0r.zir_evarodive"}};
    for (const fxbridge::BridgeParameter& p : parameters_) filter[p.ffgl.name] = std::to_string(p.defaultValue);
    filter["Drift"] = "0.75";
    const std::string projectFile = path("render.mlt");
    writeText(projectFile, project(clip_.movie, filter));

    const std::string out = path("render.rgba");
    const ProgramRun r = runProgram("melt", {"-silent", projectFile, "-consumer", "avformat:" + out, "f=rawvideo",
                                             "vcodec=rawvideo", "pix_fmt=rgba", "real_time=-1", "an=1"});
    ASSERT_EQ(r.status, 0) << r.output;
    const Frames rendered = rawFrames(out, kWidth, kHeight);
    const Frames input = rawFrames(clip_.raw, kWidth, kHeight);
    ASSERT_EQ(rendered.size(), input.size());

    // Embers where the performer moves: ember-red pixels the clip does not have, most of
    // them in the columns where the clip moves.
    const std::vector<bool> moving = movingColumns(input);
    int changed = 0, inputEmbers = 0, movingEmbers = 0, stillEmbers = 0;
    for (std::size_t f = 0; f < rendered.size(); ++f) {
        changed += largestDifference(rendered[f], input[f]) > 32;
        for (std::size_t i = 0; i + 3 < rendered[f].size(); i += 4) {
            inputEmbers += isEmber(&input[f][i]);
            if (isEmber(&rendered[f][i])) ++(moving[(i / 4) % kWidth] ? movingEmbers : stillEmbers);
        }
    }
    EXPECT_GE(changed, kClipFrames / 2);
    EXPECT_GT(movingEmbers, inputEmbers + 1000) << movingEmbers << " ember pixels, " << inputEmbers << " in the clip";
    EXPECT_GT(movingEmbers, 2 * stillEmbers) << movingEmbers << " where the clip moves, " << stillEmbers << " elsewhere";
}

// What Shotcut's export shows of the effect's alpha. The module gives straight RGBA; Shotcut
// blends each video track onto the ones below it, but not V1, the lowest, whose blend it
// turns off: there the export drops the alpha and shows the straight colours, which Keep
// below 1 leaves brighter than the picture over black that Kdenlive renders and ffgl_host's
// .mp4 shows. At the starting values (Keep 1) the picture is opaque and all agree; with a
// black colour clip on V1 under the clip, Shotcut blends it over black like the others.
TEST_F(ShotcutTest, ItsExportShowsTheLowestTrackUnblendedAndAClipOverBlackAsTheOtherEditors) {
    const struct {
        const char* what;
        std::string keep;
        bool overBlackClip;          // a black colour clip on V1, the clip on V2
        bool showsStraightColours;   // else the picture over black
        int tolerance;               // ffgl_host's rounding against the module's, and qtblend's
    } cases[] = {
        {"on V1 at the starting values", "1", false, false, 1},
        {"on V1 with Keep 0.25", "0.25", false, true, 1},
        {"on V2 over a black colour clip with Keep 0.25", "0.25", true, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Frames host = hostFrames(c.keep);
        ASSERT_EQ(host.size(), static_cast<std::size_t>(kClipFrames));
        std::vector<std::string> tracks;
        if (c.overBlackClip) tracks.push_back(colourProducer("v1", "#ff000000"));
        tracks.push_back(clipProducer(c.overBlackClip ? "v2" : "v1", opaqueMovie_, filterAt(c.keep)));
        const Frames got = exported(newProject(tracks), "export_" + std::to_string(&c - cases));
        const Frames expected = c.showsStraightColours ? alphaDropped(host) : overBlack(host);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t f = 0; f < got.size(); ++f)
            EXPECT_LE(largestDifference(got[f], expected[f]), c.tolerance) << "frame " << f;
        if (c.showsStraightColours) {
            // Brighter than over black by about 1 / Keep on the dimmed picture.
            const Frames black = overBlack(host);
            EXPECT_GT(meanLevel(got.front()), 3 * meanLevel(black.front()));
        }
    }
}

// Shotcut's player shows what its export shows: the straight colours on V1, the picture
// over black over a black colour clip. The player's picture is the screen's area where
// Shotcut 22.12's first-run layout puts it (1280x1024), scaled: its mean level against the
// effect's first frame, before any ember is born.
TEST_F(ShotcutTest, ItsPreviewShowsWhatItsExportShows) {
    const Frames host = hostFrames("0.25");
    ASSERT_FALSE(host.empty());
    const double straight = meanLevel(alphaDropped(host).front()), black = meanLevel(overBlack(host).front());
    ASSERT_GT(straight, 3 * black);
    const struct {
        const char* what;
        bool overBlackClip;
        double expected;
    } cases[] = {{"on V1", false, straight}, {"on V2 over a black colour clip", true, black}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> tracks;
        if (c.overBlackClip) tracks.push_back(colourProducer("v1", "#ff000000"));
        tracks.push_back(clipProducer(c.overBlackClip ? "v2" : "v1", opaqueMovie_, filterAt("0.25")));
        const std::string name = std::string("preview_") + (c.overBlackClip ? "v2" : "v1");
        const std::string projectFile = path(name + ".mlt"), picture = path(name + ".png");
        writeText(projectFile, newProject(tracks));
        fs::remove_all(path("home"));
        fs::remove_all(path("appdata"));
        fs::create_directories(path("home"));
        fs::create_directories(path("appdata"));
        const ProgramRun run = runProgram(
            "env", {"HOME=" + path("home"), "timeout", "-k", "10", "120", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24",
                    FX_EDITORS_DIR "/shotcut_preview.sh", "shotcut", path("appdata"), projectFile, picture});
        ASSERT_EQ(run.status, 0) << run.output << fileText(path("appdata/output.txt"));
        const ProgramRun player =
            runProgram("ffmpeg", {"-v", "error", "-nostdin", "-y", "-i", picture, "-vf", "crop=305:185:625:105", "-f",
                                  "rawvideo", "-pix_fmt", "rgb24", path(name + ".rgb")});
        ASSERT_EQ(player.status, 0) << player.output;
        const std::vector<std::uint8_t> shown = fileBytes(path(name + ".rgb"));
        ASSERT_EQ(shown.size(), 305u * 185 * 3);
        EXPECT_NEAR(meanLevel(shown), c.expected, 3) << "straight colours " << straight << ", over black " << black;
    }
}

}  // namespace
