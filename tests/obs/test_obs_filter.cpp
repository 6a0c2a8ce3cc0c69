// The filter in OBS Studio itself (Debian's obs, headless under Xvfb): drawing in OBS's own
// OpenGL context among OBS's drawing, each filter its own effect, settings from the scene
// collection, from the websocket and typed into its window, the picture passed through
// when the plug-in cannot be used, and the same pictures as ffgl_host.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "obs/obs_pictures.h"
#include "obs/obs_session.h"
#include "obs/obs_websocket.h"
#include "support/scratch_folder.h"

namespace fxtest {
namespace {

constexpr char kFilterName[] = "Embers";
constexpr double kRecordSeconds = 4;
constexpr int kSettleFrames = 25;  // the first second of a recording: sources still opening
constexpr int kEveryNthFrame = 5;  // recorded frames compared

struct SceneSource {
    std::string name;
    std::string file;            // a video, or a PNG for an image source
    int x = 0;                   // left edge on the canvas
    std::string filterSettings;  // JSON object; empty: no filter
};

std::string sceneCollection(const std::vector<SceneSource>& sources) {
    std::string items, list;
    int id = 0;
    for (const SceneSource& s : sources) {
        items += std::string(id ? "," : "") + R"({"name":")" + s.name + R"(","id":)" + std::to_string(id + 1) +
                 R"(,"visible":true,"align":5,"pos":{"x":)" + std::to_string(s.x) +
                 R"(,"y":0},"scale":{"x":1,"y":1},"rot":0,"bounds_type":0})";
        ++id;
        const bool image = s.file.size() > 4 && s.file.substr(s.file.size() - 4) == ".png";
        const std::string kind = image ? "image_source" : "ffmpeg_source";
        const std::string settings = image ? R"({"file":")" + s.file + R"("})"
                                           : R"({"is_local_file":true,"local_file":")" + s.file + R"(","looping":true})";
        std::string filters;
        if (!s.filterSettings.empty())
            filters = R"(,"filters":[{"id":"zir_evarodive","versioned_id":"zir_evarodive","name":")" +
                      std::string(kFilterName) + R"(","enabled":true,"settings":)" + s.filterSettings + "}]";
        list += R"(,{"id":")" + kind + R"(","versioned_id":")" + kind + R"(","name":")" + s.name +
                R"(","settings":)" + settings + filters + "}";
    }
    return R"({"current_scene":"Scene","current_program_scene":"Scene","name":"Test","scene_order":[{"name":"Scene"}],)"
           R"("sources":[{"id":"scene","versioned_id":"scene","name":"Scene","settings":{"id_counter":)" +
           std::to_string(id) + R"(,"items":[)" + items + "]}}" + list + "]}";
}

// A port no one listens on now, for OBS's websocket server.
int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

// The module's lines in OBS's log.
std::vector<std::string> moduleLines(const std::string& log) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while ((at = log.find("[zir_evarodive]", at)) != std::string::npos) {
        const std::size_t start = log.rfind('\n', at) + 1;
        lines.push_back(log.substr(start, log.find('\n', at) - start));
        at += 1;
    }
    return lines;
}

// OBS's GL backend logs a failed call ("glUniformMatrix4fv failed, glGetError returned
// GL_INVALID_OPERATION") when state changed under it.
bool obsReportsGlErrors(const std::string& log) { return log.find("glGetError returned") != std::string::npos; }

class ObsFilterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        clips_ = new ScratchFolder("obs_clips");
        clipA_ = makeOpaqueClip(clips_->path().string(), "a", false);
        clipB_ = makeOpaqueClip(clips_->path().string(), "b", true);
        framesA_ = decodedFrames(clipA_, kClipWidth, kClipHeight);
        framesB_ = decodedFrames(clipB_, kClipWidth, kClipHeight);
    }
    static void TearDownTestSuite() { delete clips_; }

    // Runs OBS with the sources side by side, records for a few seconds (calling `during`
    // while it records) and returns the recorded frames after the first second.
    std::vector<fxhost::Image> record(const std::vector<SceneSource>& sources, ObsSettings settings = {},
                                      const std::function<void()>& during = {}) {
        settings.sceneCollection = sceneCollection(sources);
        settings.canvasWidth = kClipWidth * static_cast<int>(sources.size());
        // A run that does not stop cleanly is tried once more and fails the test when that
        // happens again: a last guard against OBS 29's own crash while it closes, which
        // ObsSession::stop() avoids (see there).
        std::string recording;
        for (int attempt = 1;; ++attempt) {
            ObsSession obs(folder_.path().string(), settings);
            if (!obs.waitForRecording()) {
                ADD_FAILURE() << "OBS did not start recording:\n" << obs.log();
                return {};
            }
            if (during) during();
            std::this_thread::sleep_for(std::chrono::duration<double>(kRecordSeconds));
            const bool clean = obs.stop();
            log_ = obs.log();
            recording = obs.recording();
            if (clean) break;
            if (attempt == 2) {
                ADD_FAILURE() << "OBS did not stop cleanly twice (" << obs.ending() << "):\n" << log_;
                break;
            }
            std::fprintf(stderr, "OBS did not stop cleanly (%s); running it once more\n", obs.ending().c_str());
        }
        std::vector<fxhost::Image> frames = decodedFrames(recording, settings.canvasWidth, kClipHeight);
        if (frames.size() <= kSettleFrames) {
            ADD_FAILURE() << "the recording has " << frames.size() << " frames:\n" << log_;
            return {};
        }
        std::vector<fxhost::Image> kept;
        for (std::size_t i = kSettleFrames; i < frames.size(); i += kEveryNthFrame) kept.push_back(frames[i]);
        return kept;
    }

    static fxhost::Image half(const fxhost::Image& frame, int index) {
        return region(frame, index * kClipWidth, 0, kClipWidth, kClipHeight);
    }

    // Every compared frame's part shows its clip unchanged (by content, within the
    // recording's coding).
    static void expectClipUnchanged(const std::vector<fxhost::Image>& frames, int index,
                                    const std::vector<fxhost::Image>& clip) {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const fxhost::Image part = half(frames[i], index);
            EXPECT_LT(nearestFrameDifference(part, clip), 3.0) << "source " << index << ", compared frame " << i;
            EXPECT_LT(emberPixels(part), 20) << "source " << index << ", compared frame " << i;
        }
    }

    // Most compared frames' part shows embers.
    static void expectEmbers(const std::vector<fxhost::Image>& frames, int index) {
        int withEmbers = 0;
        for (const fxhost::Image& frame : frames) withEmbers += emberPixels(half(frame, index)) > 300;
        EXPECT_GE(withEmbers * 4, static_cast<int>(frames.size()) * 3) << "source " << index;
    }

    ScratchFolder folder_{"obs_run"};
    std::string log_;
    static ScratchFolder* clips_;
    static std::string clipA_, clipB_;
    static std::vector<fxhost::Image> framesA_, framesB_;
};

ScratchFolder* ObsFilterTest::clips_ = nullptr;
std::string ObsFilterTest::clipA_, ObsFilterTest::clipB_;
std::vector<fxhost::Image> ObsFilterTest::framesA_, ObsFilterTest::framesB_;

TEST_F(ObsFilterTest, TheFilteredSourceShowsEmbersAndTheOtherIsRecordedUnchanged) {
    const std::vector<fxhost::Image> frames = record({{"A", clipA_, 0, "{}"}, {"B", clipB_, kClipWidth, ""}});
    ASSERT_FALSE(frames.empty());
    expectEmbers(frames, 0);
    expectClipUnchanged(frames, 1, framesB_);
    EXPECT_FALSE(obsReportsGlErrors(log_)) << log_;
    EXPECT_TRUE(moduleLines(log_).empty()) << log_;
}

TEST_F(ObsFilterTest, TwoFiltersEachDrawTheirOwnSettings) {
    // Mix 0 gives the input unchanged: its colours, its way up, its alpha.
    const std::vector<fxhost::Image> frames =
        record({{"A", clipA_, 0, R"({"Mix":0.0})"}, {"B", clipB_, kClipWidth, R"({"Material":9})"}});
    ASSERT_FALSE(frames.empty());
    expectClipUnchanged(frames, 0, framesA_);
    expectEmbers(frames, 1);
    EXPECT_FALSE(obsReportsGlErrors(log_)) << log_;
    EXPECT_TRUE(moduleLines(log_).empty()) << log_;
}

TEST_F(ObsFilterTest, ASavedSettingAndOneChangedWhileOBSRunsTakeEffect) {
    ObsSettings settings;
    settings.websocketPort = freePort();
    fxhost::Image saved, changed;
    const std::string folder = folder_.path().string();
    record({{"A", clipA_, 0, R"({"Mix":0.0})"}}, settings, [&] {
        ObsWebSocket socket(settings.websocketPort, 15);
        ASSERT_TRUE(socket.identified());
        const std::string screenshot = R"({"sourceName":"A","imageFormat":"png"})";
        std::this_thread::sleep_for(std::chrono::seconds(1));
        saved = screenshotPicture(socket.request("GetSourceScreenshot", screenshot), folder + "/saved.png");
        const std::string set = socket.request(
            "SetSourceFilterSettings",
            std::string(R"({"sourceName":"A","filterName":")") + kFilterName + R"(","filterSettings":{"Mix":1.0}})");
        EXPECT_TRUE(ObsWebSocket::succeeded(set)) << set;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        changed = screenshotPicture(socket.request("GetSourceScreenshot", screenshot), folder + "/changed.png");
    });
    ASSERT_EQ(saved.width, kClipWidth);
    ASSERT_EQ(changed.width, kClipWidth);
    EXPECT_LT(nearestFrameDifference(saved, framesA_), 3.0);
    EXPECT_LT(emberPixels(saved), 20);
    EXPECT_GT(emberPixels(changed), 300);
}

// The number a setting holds in a GetSourceFilter response (NaN when it holds none).
double filterSetting(const std::string& response, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const std::size_t at = response.find(key);
    return at == std::string::npos ? std::nan("") : std::strtod(response.c_str() + at + key.size(), nullptr);
}

// A user types into the sliders' number boxes in the filter's window, replacing the digits
// after the point ("2.500" to "2.3"). OBS snaps a typed value to the slider's steps: with a
// step of a thousandth of the range, "Size" 2.3 became 2.302 and "Life" 2.3 became 2.299.
// The window is opened through the websocket; its boxes sit where OBS 29 lays them out on
// this display.
TEST_F(ObsFilterTest, ValuesTypedIntoTheFiltersWindowAreKeptAsTyped) {
    ObsSettings settings;
    settings.websocketPort = freePort();
    settings.sceneCollection = sceneCollection({{"A", clipA_, 0, "{}"}});
    settings.canvasWidth = kClipWidth;
    const struct {
        const char* name;
        int x, y;  // the parameter's number box
        const char* typed;
        double kept;
    } boxes[] = {{"Size", 880, 404, "3", 2.3}, {"Life", 880, 449, "3", 2.3}};
    ObsSession obs(folder_.path().string(), settings);
    ASSERT_TRUE(obs.waitForRecording()) << obs.log();
    ObsWebSocket socket(settings.websocketPort, 15);
    ASSERT_TRUE(socket.identified());
    const std::string opened = socket.request("OpenInputFiltersDialog", R"({"inputName":"A"})");
    ASSERT_TRUE(ObsWebSocket::succeeded(opened)) << opened;
    bool shown = false;
    for (int wait = 0; wait < 40 && !shown; ++wait) {
        shown = runProgram("env", {"DISPLAY=" + obs.display(), "xdotool", "search", "--onlyvisible", "--name",
                                   "Filters for 'A'"}).status == 0;
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_TRUE(shown) << "no filters window";
    std::this_thread::sleep_for(std::chrono::seconds(2));  // its properties filled in
    for (const auto& box : boxes) {
        const ProgramRun typed = runProgram(
            "env", {"DISPLAY=" + obs.display(), "xdotool", "mousemove", std::to_string(box.x), std::to_string(box.y),
                    "click", "1", "sleep", "0.3", "key", "End", "shift+Left", "shift+Left", "shift+Left", "sleep",
                    "0.3", "type", "--delay", "150", box.typed,
                    "sleep", "0.3", "key", "Tab", "sleep", "0.5"});
        EXPECT_EQ(typed.status, 0) << typed.output;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string filter = socket.request(
        "GetSourceFilter", std::string(R"({"sourceName":"A","filterName":")") + kFilterName + R"("})");
    ASSERT_TRUE(ObsWebSocket::succeeded(filter)) << filter;
    for (const auto& box : boxes) EXPECT_NEAR(filterSetting(filter, box.name), box.kept, 1e-9) << box.name << " in " << filter;
    obs.stop();
}

TEST_F(ObsFilterTest, WithoutUsableOpenGLTheFilterPassesThePictureThroughAndSaysSoOnce) {
    // Mesa's OpenGL 3.3: OBS runs, the plug-in's 4.1 is not there.
    ObsSettings settings;
    settings.environment = {"MESA_GL_VERSION_OVERRIDE=3.3"};
    const std::vector<fxhost::Image> frames =
        record({{"A", clipA_, 0, "{}"}, {"B", clipB_, kClipWidth, "{}"}}, settings);
    ASSERT_FALSE(frames.empty());
    expectClipUnchanged(frames, 0, framesA_);
    expectClipUnchanged(frames, 1, framesB_);
    const std::vector<std::string> lines = moduleLines(log_);
    ASSERT_EQ(lines.size(), 1u) << log_;
    EXPECT_NE(lines[0].find("below 4.1 core: the filter passes the picture through"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace fxtest

namespace fxtest {
namespace {

// A still picture makes the effect's frames independent of OBS's frame times once it has
// settled (no motion, Body_Emit 0: no embers): OBS's picture of the filter must then be
// ffgl_host's for the same picture and settings. The picture has a yellow box at its top
// left, which shows its way up; Keep 0.6 gives alpha 0.6, which shows how alpha is kept.
// Then the source changes to a smaller picture while OBS runs: the filter follows the new
// size. Within 3 levels of 255: OBS's GL and sampling round on their own.
struct Still {
    std::string png;              // the picture OBS shows
    fxhost::Image expected;       // ffgl_host's settled frame of it
};

Still makeStill(const std::string& folder, const std::string& clip, const std::string& name, const std::string& size) {
    Still still{folder + "/" + name + ".png", {}};
    runProgram("ffmpeg", {"-v", "error", "-nostdin", "-y", "-ss", "1", "-i", clip, "-frames:v", "1", "-vf",
                          "drawbox=x=0:y=0:w=80:h=40:color=yellow:t=fill,scale=" + size, still.png});
    const std::string stills = folder + "/" + name + "_frames";
    std::filesystem::create_directories(stills);
    for (int i = 0; i < 12; ++i) std::filesystem::copy_file(still.png, stills + "/" + std::to_string(10 + i) + ".png");
    const ProgramRun host =
        runProgram(FX_HOST_PATH, {"--plugin", FX_PLUGIN_PATH, "--input-dir", stills, "--out", stills + "/host",
                                  "--param", "Body_Emit=0", "--param", "Keep=0.6", "--param", "Glow=1"});
    EXPECT_TRUE(host.exited && host.status == 0) << host.output;
    still.expected = fxhost::readPng(stills + "/host/frame_0012.png");
    return still;
}

void expectSamePicture(const fxhost::Image& shot, const fxhost::Image& expected, const std::string& what) {
    ASSERT_EQ(shot.width, expected.width) << what;
    ASSERT_EQ(shot.height, expected.height) << what;
    // The screenshot copies the source's picture as drawn (straight alpha, as ffgl_host writes).
    int largest = 0;
    for (std::size_t i = 0; i < shot.rgba.size(); ++i)
        largest = std::max(largest, std::abs(static_cast<int>(shot.rgba[i]) - static_cast<int>(expected.rgba[i])));
    EXPECT_LE(largest, 3) << what;
}

TEST_F(ObsFilterTest, AStillPictureComesOutAsFfglHostDrawsItAtEachSize) {
    const std::string folder = folder_.path().string();
    const Still large = makeStill(folder, clipA_, "large", "320:180");
    const Still small = makeStill(folder, clipA_, "small", "160:96");

    ObsSettings settings;
    settings.websocketPort = freePort();
    fxhost::Image largeShot, smallShot;
    record({{"S", large.png, 0, R"({"Body_Emit":0.0,"Keep":0.6,"Glow":1.0})"}}, settings, [&] {
        ObsWebSocket socket(settings.websocketPort, 15);
        ASSERT_TRUE(socket.identified());
        const std::string screenshot = R"({"sourceName":"S","imageFormat":"png"})";
        std::this_thread::sleep_for(std::chrono::seconds(2));
        largeShot = screenshotPicture(socket.request("GetSourceScreenshot", screenshot), folder + "/large_shot.png");
        const std::string set =
            socket.request("SetInputSettings", R"({"inputName":"S","inputSettings":{"file":")" + small.png + R"("}})");
        EXPECT_TRUE(ObsWebSocket::succeeded(set)) << set;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        smallShot = screenshotPicture(socket.request("GetSourceScreenshot", screenshot), folder + "/small_shot.png");
    });
    expectSamePicture(largeShot, large.expected, "320x180");
    expectSamePicture(smallShot, small.expected, "160x96 after the change");
    EXPECT_TRUE(moduleLines(log_).empty()) << log_;
}

}  // namespace
}  // namespace fxtest
