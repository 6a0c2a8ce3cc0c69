#include "fxhost/png_frame_sink.h"

#include <filesystem>

#include "fxhost/clip_renderer.h"
#include "fxhost/host_error.h"
#include "fxhost/png_io.h"

namespace fxhost {

PngFrameSink::PngFrameSink(const std::string& folder) : folder_(folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw HostError("cannot make output folder '" + folder + "': " + error.message());
}

void PngFrameSink::add(const Image&, const Image& output, double) {
    Image straight = output;
    unpremultiplyAlpha(straight);  // PNG stores straight alpha
    writePng((std::filesystem::path(folder_) / frameFileName(count_++)).string(), straight);
}

std::string PngFrameSink::written() const {
    return std::to_string(count_) + " PNG frames in " + folder_;
}

}  // namespace fxhost
