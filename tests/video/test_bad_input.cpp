// ffgl_host against the bad inputs and outputs a careless or unlucky user gives it, one
// case per fault found that way: each ends with the right exit status and one error line
// naming the file and the reason, loses no older file, and stays inside the address-space
// and time limits the test sets (guards that turn a runaway into a failure, not timings).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "fxhost/media/png_io.h"
#include "fxhost/media/whole_file.h"
#include "support/png_rows.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "video/clip_maker.h"
#include "video/read_back.h"

namespace {

namespace fs = std::filesystem;
using fxhost::Image;

const std::string kTestPlugin = (fs::path(FX_HOST_PATH).parent_path() / "fxhost_test_plugin.so").string();
constexpr int kW = 32, kH = 24, kFrames = 25;
// The guards every run gets: above what these small renders need (they run within 1 GB of
// address space, mostly the GL driver's), far below what the faults took (4 to 10 GB).
// The C library reserves 64 MB of address space for each thread's heap, up to eight heaps a
// core, and the software renderer starts a thread per core: two heaps keep the address
// space a measure of the memory used on any number of cores (with 15 cores the renderer
// failed inside 1.5 GB otherwise). AddressSanitizer reserves terabytes of address space up
// front: under it only the time limit guards.
#if defined(__SANITIZE_ADDRESS__)
#define FX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FX_TEST_ASAN 1
#endif
#endif
#ifdef FX_TEST_ASAN
constexpr const char* kLimits = "exec timeout 120 ";
#else
constexpr const char* kLimits = "ulimit -v 1500000; MALLOC_ARENA_MAX=2 exec timeout 60 ";
#endif

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// ffgl_host with the test plug-in under the guards, after `before` (a FIFO's writer).
fxtest::ProgramRun runGuarded(const std::string& before, const std::vector<std::string>& arguments) {
    std::string script = before + kLimits + fxtest::shellQuoted(FX_HOST_PATH) + " --plugin " + fxtest::shellQuoted(kTestPlugin);
    for (const std::string& a : arguments) script += " " + fxtest::shellQuoted(a);
    return fxtest::runProgram("sh", {"-c", script});
}

std::vector<std::string> errorLines(const std::string& output) {
    std::vector<std::string> lines;
    for (size_t at = output.find("ffgl_host: error: "); at != std::string::npos; at = output.find("ffgl_host: error: ", at + 1))
        lines.push_back(output.substr(at, output.find('\n', at) - at));
    return lines;
}

// A 2x2 PNG whose IHDR says 16000x16000 (with a matching CRC): a tiny file, a huge picture.
void writeHugePng(const std::string& path) {
    fxhost::writePng(path, Image(2, 2));
    std::string bytes = fileText(path);
    const size_t ihdr = bytes.find("IHDR");
    const std::string side = {char(0), char(0), char(0x3E), char(0x80)};
    bytes.replace(ihdr + 4, 4, side);
    bytes.replace(ihdr + 8, 4, side);
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + ihdr), 17));  // type and 13 data bytes
    bytes.replace(ihdr + 17, 4, std::string{char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)});
    writeText(path, bytes);
}

// A TCP server on the loopback interface that takes connections and never answers.
class SilentServer {
public:
    SilentServer() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(socket_, 4) == 0 &&
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(socket_); }
    int port() const { return port_; }

private:
    int socket_;
    int port_ = 0;
};

struct BadCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string message;  // in the one error line; empty for a run that must succeed
    bool upFront = true;  // fails before any frame: the error line is all it prints
    std::vector<std::string> kept = {};  // older files that must come through unchanged
    std::function<void()> check = nullptr;  // what else the run must have left
    std::string before = "";  // shell run first, in the background
};

class BadInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<Image> pictures;
        for (int i = 0; i < kFrames; ++i) pictures.push_back(fxtest::quadrants(kW, kH, i % 10));
        fxtest::makeClip(clip_, {"matroska", "png", AV_PIX_FMT_RGBA}, pictures, fxtest::counting(kFrames));
    }

    void runTable(const std::vector<BadCase>& cases) {
        for (const BadCase& c : cases) {
            SCOPED_TRACE(c.name);
            std::map<std::string, std::string> older;
            for (const std::string& path : c.kept) older[path] = fileText(path);
            const fxtest::ProgramRun run = runGuarded(c.before, c.arguments);
            ASSERT_TRUE(run.exited) << "crashed: " << run.output;
            EXPECT_EQ(run.status, c.status) << run.output;
            const std::vector<std::string> errors = errorLines(run.output);
            if (c.message.empty()) {
                EXPECT_TRUE(errors.empty()) << run.output;
            } else {
                ASSERT_EQ(errors.size(), 1u) << run.output;
                EXPECT_NE(errors[0].find(c.message), std::string::npos) << run.output;
                if (c.upFront) {
                    EXPECT_EQ(fxtest::lineCount(run.output), 1) << run.output;
                }
            }
            for (const auto& [path, text] : older) EXPECT_EQ(fileText(path), text) << path << " was lost";
            if (c.check) c.check();
        }
    }

    // Frames an earlier render of the host left in `folder`, the host's own by its record.
    void renderFramesInto(const std::string& folder, int frames) {
        const fxtest::ProgramRun run = runGuarded("", {"--size", "32x24", "--frames", std::to_string(frames), "--out", folder});
        ASSERT_EQ(run.status, 0) << run.output;
    }

    fxtest::ScratchFolder folder_{"fxhost_bad_input"};
    std::string clip_ = folder_ / "clip.mkv";
};

// A small tmpfs mounted for the scope of a test, to be filled up; only root (with the
// right to mount) can make one.
class SmallDisk {
public:
    SmallDisk(const std::string& path, const char* size) : path_(path) {
        fs::create_directories(path);
        const std::string options = std::string("size=") + size;
        if (::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) error_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (error_.empty()) ::umount2(path_.c_str(), MNT_DETACH);
    }
    // Why it could not be mounted; empty when it is.
    const std::string& error() const { return error_; }

private:
    std::string path_;
    std::string error_;
};

TEST_F(BadInputTest, NothingIsLost) {
    const std::string copy = folder_ / "c.mkv", older = folder_ / "older.mov", sheet = folder_ / "sheet.png";
    const std::string frames = folder_ / "frames", truncated = folder_ / "truncated.mkv";
    fs::copy_file(clip_, copy);
    writeText(older, "older good file");
    writeText(sheet, "older good sheet");
    renderFramesInto(frames, 1);
    const std::string bytes = fileText(clip_);
    writeText(truncated, bytes.substr(0, bytes.size() / 2));

    runTable({
        {"writing over the input", {"--input", copy, "--output", copy, "--frames", "3"}, 2,
         "--output '" + copy + "' is the input '" + copy + "'", true, {copy}},
        {"frames into the input folder", {"--input-dir", frames, "--out", frames}, 2,
         "--out '" + frames + "' is the input folder '" + frames + "'", true, {frames + "/frame_0001.png"}},
        {"a truncated Matroska file", {"--input", truncated, "--output", older, "--contact-sheet", sheet, "--out", frames},
         1, "'" + truncated + "' is broken after ", false, {older, sheet, frames + "/frame_0001.png"},
         [&] {
             // The short render keeps to the partial names.
             EXPECT_TRUE(fs::exists(fxhost::partialPathFor(older)));
             EXPECT_TRUE(fs::exists(fxhost::partialPathFor(sheet)));
             EXPECT_TRUE(fs::exists(frames + "/frame_0001.partial.png"));
         }},
    });
}

TEST_F(BadInputTest, TimeAndMemoryStayBounded) {
    const std::string huge = folder_ / "huge.avi", hugeFolder = folder_ / "huge_png", fifo = folder_ / "fifo.mkv";
    std::vector<Image> two = {fxtest::quadrants(kW, kH, 0), fxtest::quadrants(kW, kH, 1)};
    fxtest::makeClip(huge, {"avi", "ffv1", AV_PIX_FMT_YUV420P}, two, fxtest::counting(2));
    fxtest::declareHugePicture(huge, kW, kH);
    fs::create_directories(hugeFolder);
    writeHugePng(hugeFolder + "/a.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    const std::string presetFifo = folder_ / "preset.json";
    const std::string writtenFifo = folder_ / "written.json";
    for (const std::string& path : {presetFifo, writtenFifo}) ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
    const SilentServer server;
    ASSERT_NE(server.port(), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/x.mp4";
    const std::string playlist = folder_ / "list.m3u8";
    writeText(playlist, "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + url + "\n#EXT-X-ENDLIST\n");
    // The FIFO's writer: the clip's first third (its header and a few frames), then `rest`.
    auto feedFifo = [&](const std::string& rest) {
        const std::string script = "exec > " + fxtest::shellQuoted(fifo) + "; head -c " +
                                   std::to_string(fs::file_size(clip_) / 3) + " " + fxtest::shellQuoted(clip_) + "; " + rest;
        return "timeout 60 sh -c " + fxtest::shellQuoted(script) + " >/dev/null 2>&1 & ";
    };

    runTable({
        {"a preset that never ends", {"--preset", "/dev/zero"}, 1, "preset '/dev/zero' is larger than 1024 KB"},
        {"a preset from a FIFO no one writes", {"--preset", presetFifo}, 1,
         "cannot read preset '" + presetFifo + "': nothing came for 10 s"},
        {"a preset from a FIFO that is written", {"--preset", writtenFifo, "--size", "8x8", "--frames", "1", "--out", folder_ / "fifo_preset"},
         0, "", false, {}, nullptr, "printf '{\"Gain\": 0.5}' > " + fxtest::shellQuoted(writtenFifo) + " & "},
        {"a server that never answers", {"--input", url}, 1, "cannot open '" + url + "': not a local file"},
        {"a playlist naming that server", {"--input", playlist}, 1,
         "cannot open '" + playlist + "': it refers to '" + url + "'; no file but the one given is read"},
        {"a FIFO fed zeros after a header", {"--input", fifo, "--out", folder_ / "zeros"}, 1, "no frame in the last 512 MB read", false, {}, nullptr,
         feedFifo("exec cat /dev/zero")},
        {"a FIFO that goes silent", {"--input", fifo, "--out", folder_ / "silent"}, 1, "nothing came for 10 s", false, {}, nullptr,
         feedFifo("exec sleep 30")},
        {"a tiny video declaring 16000x16000", {"--input", huge}, 1,
         "'" + huge + "': a picture of 16000x16000 is larger than the host takes"},
        {"a tiny PNG declaring 16000x16000", {"--input-dir", hugeFolder, "--size", "64x64"}, 1,
         "cannot read PNG '" + hugeFolder + "/a.png': a picture of 16000x16000 is larger than the host takes"},
        {"a size beyond the budget", {"--size", "9000x9000"}, 2, "--size: a picture of 9000x9000 is larger"},
    });
}

TEST_F(BadInputTest, ResultsAreRightOrTheRunFails) {
    const std::string deep = folder_ / "deep", deepOut = folder_ / "deep_out";
    const std::uint8_t colour[3] = {25, 121, 200};
    fs::create_directories(deep);
    std::vector<png_byte> row;  // each value v as the 16-bit v * 257, exactly v in 8 bits
    for (int x = 0; x < kW; ++x)
        for (std::uint8_t v : colour) row.insert(row.end(), {v, v});
    ASSERT_TRUE(fxtest::writePngRows(deep + "/a.png", {kW, kH, PNG_COLOR_TYPE_RGB, 16}, row));

    const std::vector<std::int64_t> stamps = {0, 40, 80, 2120, 2160, 2200};  // milliseconds
    std::vector<Image> pictures;
    for (size_t i = 0; i < stamps.size(); ++i) pictures.push_back(fxtest::quadrants(kW, kH, static_cast<int>(i)));
    const std::string vfr = folder_ / "vfr.mkv", vfrMp4 = folder_ / "vfr.mp4", vfrMov = folder_ / "vfr.mov";
    fxtest::makeClip(vfr, {"matroska", "png", AV_PIX_FMT_RGBA, {1, 1000}}, pictures, stamps);

    const std::string used = folder_ / "used";
    renderFramesInto(used, kFrames);
    const std::string twice = folder_ / "twice.mov";

    runTable({
        {"a 16-bit PNG folder", {"--input-dir", deep, "--out", deepOut, "--size", "8x6"}, 0, "", false, {},
         [&] {
             const Image frame = fxhost::readPng(deepOut + "/frame_0001.png");
             for (int c = 0; c < 3; ++c) EXPECT_EQ(frame.pixel(3, 3)[c], colour[c]) << c;
         }},
        {"variable frame rate", {"--input", vfr, "--output", vfrMp4, "--output", vfrMov}, 0, "", false, {},
         [&] {
             for (const std::string& path : {vfrMp4, vfrMov}) {
                 fxhost::VideoReader reader = fxhost::VideoReader::openFile(path);
                 for (std::int64_t ms : stamps) {
                     const std::optional<fxhost::VideoFrame> frame = reader.next();
                     ASSERT_TRUE(frame) << path;
                     EXPECT_NEAR(frame->seconds, ms / 1000.0, 1e-3) << path;
                 }
             }
         }},
        {"old frames in --out", {"--input", clip_, "--frames", "3", "--out", used}, 0, "", false, {},
         [&] {
             std::vector<std::string> names;
             for (const fs::directory_entry& entry : fs::directory_iterator(used))
                 names.push_back(entry.path().filename().string());
             std::sort(names.begin(), names.end());
             EXPECT_EQ(names, (std::vector<std::string>{".ffgl_host_frames", "frame_0001.png", "frame_0002.png",
                                                        "frame_0003.png"}));
             EXPECT_EQ(fxhost::readPng(used + "/frame_0003.png").width, kW);
         }},
        {"the same output twice", {"--input", clip_, "--output", twice, "--output", twice}, 2,
         "--output '" + twice + "' and --output '" + twice + "' would write the same file", true, {},
         [&] { EXPECT_FALSE(fs::exists(fxhost::partialPathFor(twice))); }},
    });
}

TEST_F(BadInputTest, MessagesNameTheFileAndTheReason) {
    const std::string cut = folder_ / "cut", missing = folder_ / "none/sheet.png", folderMp4 = folder_ / "folder.mp4";
    const std::string frames = folder_ / "frames";
    renderFramesInto(frames, 1);
    fs::create_directories(cut);
    fxhost::writePng(cut + "/a.png", fxtest::quadrants(kW, kH, 0));
    const std::string png = fileText(cut + "/a.png");
    writeText(cut + "/a.png", png.substr(0, png.size() - 20));
    fs::create_directories(folderMp4);

    runTable({
        {"a sheet into a missing folder", {"--input", clip_, "--contact-sheet", missing}, 1,
         "cannot write '" + missing + "': no folder '" + folder_ / "none" + "'"},
        {"a video onto a folder", {"--input", clip_, "--output", folderMp4}, 1,
         "cannot write '" + folderMp4 + "': it is a folder"},
        {"a missing preset", {"--preset", folder_ / "none.json"}, 1,
         "cannot read preset '" + folder_ / "none.json" + "': No such file or directory"},
        {"a bad parameter value", {"--param", "Gain=loud"}, 2, "--param: parameter 'Gain': 'loud' is not a number"},
        {"a cut PNG", {"--input-dir", cut}, 1, "cannot read PNG '" + cut + "/a.png': the file ends early"},
        {"no frame at all", {"--input", clip_, "--start", "100", "--out", frames}, 1,
         "'" + clip_ + "' gave no frame to render", true, {frames + "/frame_0001.png"}},
    });
}

// A full disk: the sheet cannot be written, the older one stays. Needs a small tmpfs,
// which only root (with the right to mount) can make.
TEST_F(BadInputTest, AFullDiskKeepsTheOlderSheet) {
    const std::string disk = folder_ / "disk";
    const SmallDisk mounted(disk, "64k");
    if (!mounted.error().empty())
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << mounted.error() << "); needs root with CAP_SYS_ADMIN";
    const std::string sheet = disk + "/sheet.png";
    writeText(sheet, "older good sheet");
    writeText(disk + "/filler", std::string(56 * 1024, 'x'));
    runTable({
        {"a full disk", {"--input", clip_, "--contact-sheet", sheet, "--out", folder_ / "frames"}, 1,
         "cannot write '" + sheet + "': No space left on device", false, {sheet},
         [&] { EXPECT_FALSE(fs::exists(fxhost::partialPathFor(sheet))); }},
    });
}

}  // namespace

// A render that fails leaves nothing half-written: an output made before the failure is
// removed, and an output that cannot take the size is refused before any output is made.
TEST_F(BadInputTest, AFailedRenderLeavesNoPartialFile) {
    const std::string bytes = fileText(clip_);
    const std::string cutBeforeFrames = folder_ / "headers_only.mkv";
    // Its headers and the start of its first Cluster: it opens, and no frame follows.
    writeText(cutBeforeFrames, bytes.substr(0, bytes.find("\x1F\x43\xB6\x75") + 12));

    // An MP4 whose index follows far more picture data than the reader holds: on a pipe it
    // cannot go back for the pictures.
    const std::string indexLast = folder_ / "index_last.mp4", fifo = folder_ / "stdin.fifo";
    std::vector<Image> noise;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 100; ++i) {
        Image picture(64, 48);
        for (std::uint8_t& v : picture.rgba) v = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
        noise.push_back(picture);
    }
    fxtest::makeClip(indexLast, {"mp4", "libx264", AV_PIX_FMT_YUV420P}, noise, fxtest::counting(100));
    ASSERT_GT(fs::file_size(indexLast), 100000u);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);

    const std::string odd = folder_ / "odd.mkv";
    fxtest::makeClip(odd, {"matroska", "png", AV_PIX_FMT_RGBA}, {fxtest::quadrants(33, 25, 0)}, fxtest::counting(1));

    // Every output kind at once: PNG frames, both video kinds, the sheet.
    auto outputs = [&](const std::string& name) {
        return std::vector<std::string>{"--out", folder_ / (name + "_frames"), "--output", folder_ / (name + ".mov"),
                                        "--output", folder_ / (name + ".mp4"), "--contact-sheet", folder_ / (name + ".png")};
    };
    auto nothingLeft = [&](const std::string& name) {
        return [this, name] {
            for (const char* ext : {".mov", ".mp4", ".png"}) {
                const std::string path = folder_ / (name + ext);
                EXPECT_FALSE(fs::exists(path)) << path;
                EXPECT_FALSE(fs::exists(fxhost::partialPathFor(path))) << path;
            }
            EXPECT_FALSE(fs::exists(folder_ / (name + "_frames/frame_0001.partial.png")));
        };
    };
    auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };

    runTable({
        {"a start past the end", with({"--input", clip_, "--start", "100"}, outputs("late")), 1,
         "'" + clip_ + "' gave no frame to render", true, {}, nothingLeft("late")},
        {"a Matroska file cut before its first frame", with({"--input", cutBeforeFrames}, outputs("cut")), 1,
         "'" + cutBeforeFrames + "' is broken after 0 frames", true, {}, nothingLeft("cut")},
        {"an MP4 with its index last on standard input", with({"--input", "-"}, outputs("piped")), 1,
         "'-' is broken after 0 frames", true, {}, nothingLeft("piped"),
         "cat " + fxtest::shellQuoted(indexLast) + " > " + fxtest::shellQuoted(fifo) + " & exec < " +
             fxtest::shellQuoted(fifo) + "; "},
        {"an odd size for H.264 after an output that takes it",
         {"--input", odd, "--output", folder_ / "odd.mov", "--output", folder_ / "odd.mp4"}, 2,
         "--output '" + folder_ / "odd.mp4" + "': libx264 needs an even width and height, not 33x25", true, {},
         nothingLeft("odd")},
    });
}

TEST_F(BadInputTest, AFullDiskLeavesNoPartialVideo) {
    const std::string disk = folder_ / "disk";
    const SmallDisk mounted(disk, "64k");
    if (!mounted.error().empty())
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << mounted.error() << "); needs root with CAP_SYS_ADMIN";
    writeText(disk + "/filler", std::string(60 * 1024, 'x'));  // one page left
    const std::string video = disk + "/clip.mp4";
    runTable({
        {"a full disk under a video", {"--input", clip_, "--output", video}, 1,
         "cannot write '" + fxhost::partialPathFor(video) + "': writing: No space left on device", false, {},
         [&] {
             EXPECT_FALSE(fs::exists(video));
             EXPECT_FALSE(fs::exists(fxhost::partialPathFor(video)));
         }},
    });
}
