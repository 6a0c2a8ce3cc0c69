// zir_evarodive.so in Shotcut, from Debian's package: Shotcut 22.12 lists a filter only from
// a QML description in the filters folder beside its program, so each run uses a copy of
// the program with a share folder of its own, where the install script's system option
// writes the description. Under Xvfb, with its own HOME and app data folder, Shotcut reads
// the description, lists the filter, adds it to a clip as a user does (ui.qml setting every
// parameter's default by name) and saves the project. Shotcut's export renders a project
// by running melt on it; melt renders a project holding the filter with a changed parameter.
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

    static inline std::unique_ptr<ScratchFolder> scratch_;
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

}  // namespace
