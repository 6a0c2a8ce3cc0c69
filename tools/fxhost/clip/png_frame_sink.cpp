#include "fxhost/clip/png_frame_sink.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "fxhost/clip/renderer.h"
#include "fxhost/host_error.h"
#include "fxhost/media/png_io.h"
#include "fxhost/media/whole_file.h"

namespace fxhost {
namespace {

namespace fs = std::filesystem;

// The number of "frame_0012.png" (12); 0 for any other name.
int frameNumber(const std::string& name) {
    const std::string head = "frame_", tail = ".png";
    if (name.size() < head.size() + 4 + tail.size() || name.rfind(head, 0) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return 0;
    const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    return std::atoi(digits.c_str());
}

}  // namespace

PngFrameSink::PngFrameSink(const std::string& folder) : folder_(folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw HostError("cannot make output folder '" + folder + "': " + error.message());
}

std::string PngFrameSink::pathOf(int index) const { return (fs::path(folder_) / frameFileName(index)).string(); }

void PngFrameSink::add(const Image&, const Image& output, double) {
    Image straight = output;
    unpremultiplyAlpha(straight);  // PNG stores straight alpha
    writePng(partialPathFor(pathOf(count_++)), straight);
}

void PngFrameSink::finish(bool complete) {
    if (!complete) return;
    std::error_code error;
    for (int i = 0; i < count_; ++i) {
        fs::rename(partialPathFor(pathOf(i)), pathOf(i), error);
        if (error) throw HostError("cannot rename '" + partialPathFor(pathOf(i)) + "': " + error.message());
    }
    renamed_ = true;
    std::vector<fs::path> older;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error))
        if (frameNumber(entry.path().filename().string()) > count_) older.push_back(entry.path());
    for (const fs::path& path : older)
        if (!fs::remove(path, error) && error)
            throw HostError("cannot remove the old frame '" + path.string() + "': " + error.message());
}

std::string PngFrameSink::written() const {
    return std::to_string(count_) + " PNG frames in " + folder_ + (renamed_ ? "" : " (as frame_NNNN.partial.png)");
}

}  // namespace fxhost
