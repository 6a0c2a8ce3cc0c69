// Collects thumbnails of evenly spaced frames while a clip renders and writes the contact
// sheet at the end; when the render stopped early, with the frames it reached, under the
// partial name ("sheet.partial.png"), so an older sheet keeps its name. A failed render
// writes none.
#pragma once

#include <vector>

#include "fxhost/media/contact_sheet.h"
#include "fxhost/clip/frame_sink.h"

namespace fxhost {

class ContactSheetSink final : public FrameSink {
public:
    static constexpr int kPicks = 12, kColumns = 3, kThumbWidth = 240;

    // `expectedFrames`: how many frames the render should reach (0: unknown, the first ones).
    ContactSheetSink(const std::string& path, int expectedFrames);
    void add(const Image& input, const Image& output, double seconds) override;
    // Throws HostError when the PNG cannot be written.
    void finish(bool complete) override;
    void discard() override;
    std::string written() const override { return written_; }
    std::string label() const override { return "contact sheet"; }

private:
    std::string path_;
    std::string written_;  // after finish()
    std::vector<int> picks_;
    std::vector<SheetFrame> frames_;
    SheetFrame last_;  // shown when the clip ends before the last pick
    int index_ = 0;
    bool lastPicked_ = false;
};

}  // namespace fxhost
