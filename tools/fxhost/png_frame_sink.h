// The output frames as PNG files (straight alpha) in a folder: frame_0001.png, ...
#pragma once

#include "fxhost/frame_sink.h"

namespace fxhost {

class PngFrameSink final : public FrameSink {
public:
    // Makes the folder; throws HostError when it cannot.
    explicit PngFrameSink(const std::string& folder);
    void add(const Image& input, const Image& output, double seconds) override;
    void finish(bool) override {}
    std::string written() const override;
    std::string label() const override { return "PNG"; }

private:
    std::string folder_;
    int count_ = 0;
};

}  // namespace fxhost
