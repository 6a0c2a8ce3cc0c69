// The output frames as PNG files (straight alpha) in a folder: frame_0001.png, ... Each
// grows as frame_NNNN.partial.png; a complete render renames them all to their final names
// and then removes the frame files of an earlier, longer render, so the folder holds one
// render's frames. A render that stops early leaves the earlier frames as they were and
// its own under the partial names; a failed one removes its own. Only frame files the
// folder's record shows the host wrote are overwritten or removed (see FrameRecord), and
// one render at a time writes into a folder (see FolderLock).
#pragma once

#include <optional>

#include "fxhost/clip/folder_lock.h"
#include "fxhost/clip/frame_folder.h"
#include "fxhost/clip/frame_sink.h"

namespace fxhost {

class PngFrameSink final : public FrameSink {
public:
    // Makes the folder; throws HostError when it cannot, when another render is writing
    // there, or when it holds frame files the host cannot show it wrote.
    explicit PngFrameSink(const std::string& folder);
    void add(const Image& input, const Image& output, double seconds) override;
    // Throws HostError when a frame cannot be renamed or an old one removed, or when a
    // frame file the host did not write appeared under one of the final names meanwhile.
    void finish(bool complete) override;
    void discard() override;
    std::string written() const override;
    std::string label() const override { return "PNG"; }

private:
    std::string pathOf(const std::string& name) const;

    std::string folder_;
    std::optional<FolderLock> lock_;
    std::optional<FrameRecord> record_;
    int count_ = 0;
    bool renamed_ = false;
};

}  // namespace fxhost
