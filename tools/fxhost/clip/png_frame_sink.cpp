#include "fxhost/clip/png_frame_sink.h"

#include <filesystem>
#include <vector>

#include "fxhost/host_error.h"
#include "fxhost/media/png_io.h"
#include "fxhost/media/whole_file.h"

namespace fxhost {
namespace {

namespace fs = std::filesystem;

std::string partialName(int index) { return partialPathFor(frameFileName(index)); }

}  // namespace

PngFrameSink::PngFrameSink(const std::string& folder) : folder_(folder) {
    std::error_code error;
    fs::create_directories(fs::u8path(folder), error);
    if (error) throw HostError("cannot make output folder '" + folder + "': " + error.message());
    lock_.emplace(folder);
    record_.emplace(folder);
    if (const std::vector<std::string> strangers = record_->strangers(); !strangers.empty())
        throw HostError("cannot write frames into " + strangerFramesText(folder, strangers));
}

std::string PngFrameSink::pathOf(const std::string& name) const { return (fs::u8path(folder_) / name).u8string(); }

void PngFrameSink::add(const Image&, const Image& output, double) {
    Image straight = output;
    unpremultiplyAlpha(straight);  // PNG stores straight alpha
    const std::string name = partialName(count_);
    writePng(pathOf(name), straight);
    ++count_;
    record_->add(name);
}

void PngFrameSink::finish(bool complete) {
    if (!complete) {
        record_->save();
        return;
    }
    // A frame file put there during the render (an export into the same folder) is not the
    // host's to replace: the render fails before any frame takes its final name.
    std::vector<std::string> strangers;
    std::error_code error;
    for (int i = 0; i < count_; ++i)
        if (fs::exists(fs::u8path(pathOf(frameFileName(i))), error) && !record_->owns(frameFileName(i)))
            strangers.push_back(frameFileName(i));
    if (!strangers.empty()) throw HostError("cannot name the frames: " + strangerFramesText(folder_, strangers));
    for (int i = 0; i < count_; ++i) {
        fs::rename(fs::u8path(pathOf(partialName(i))), fs::u8path(pathOf(frameFileName(i))), error);
        if (error) throw HostError("cannot rename '" + pathOf(partialName(i)) + "': " + error.message());
        record_->forget(partialName(i));
        record_->add(frameFileName(i));
    }
    renamed_ = true;
    // The frames of an earlier, longer render, where the record shows they are the host's.
    std::vector<std::string> older;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(folder_), error)) {
        const std::string name = entry.path().filename().u8string();
        if (frameNumberOf(name) > count_ && record_->owns(name)) older.push_back(name);
    }
    for (const std::string& name : older) {
        if (!fs::remove(fs::u8path(pathOf(name)), error) && error)
            throw HostError("cannot remove the old frame '" + pathOf(name) + "': " + error.message());
        record_->forget(name);
    }
    record_->save();
}

void PngFrameSink::discard() {
    if (renamed_) return;  // finished: the frames have their final names
    std::error_code ignored;
    for (int i = 0; i < count_; ++i) {
        fs::remove(fs::u8path(pathOf(partialName(i))), ignored);
        try {
            record_->forget(partialName(i));
        } catch (const HostError&) {
            // Failing already: a frame left in the record is only passed over later.
        }
    }
    count_ = 0;
}

std::string PngFrameSink::written() const {
    return std::to_string(count_) + " PNG frames in " + folder_ + (renamed_ ? "" : " (as frame_NNNN.partial.png)");
}

}  // namespace fxhost
