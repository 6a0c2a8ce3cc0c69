#include "fxhost/clip/contact_sheet_sink.h"

#include <algorithm>
#include <filesystem>

#include "fxhost/media/png_io.h"
#include "fxhost/media/whole_file.h"

namespace fxhost {

ContactSheetSink::ContactSheetSink(const std::string& path, int expectedFrames)
    : path_(path), picks_(evenlySpacedFrames(expectedFrames > 0 ? expectedFrames : kPicks, kPicks)) {}

void ContactSheetSink::add(const Image& input, const Image& output, double) {
    SheetFrame small{thumbnail(input, kThumbWidth), thumbnail(output, kThumbWidth)};
    lastPicked_ = std::find(picks_.begin(), picks_.end(), index_++) != picks_.end();
    if (lastPicked_) frames_.push_back(small);
    last_ = std::move(small);
}

void ContactSheetSink::finish(bool complete) {
    if (index_ == 0) return;
    if (!lastPicked_) frames_.push_back(last_);
    Image sheet = makeContactSheet(frames_, kColumns, kThumbWidth);
    written_ = complete ? path_ : partialPathFor(path_);
    writePng(written_, sheet);
}

void ContactSheetSink::discard() {
    std::error_code ignored;
    if (written_ == partialPathFor(path_)) std::filesystem::remove(std::filesystem::u8path(written_), ignored);
    if (written_ != path_) written_.clear();
}

}  // namespace fxhost
