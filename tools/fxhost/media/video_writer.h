// A video file written frame by frame with libavcodec/libavformat, no ffmpeg program:
//   ".mp4"  H.264 (libx264), yuv420p, BT.709: opaque, for watching;
//   ".mov"  QuickTime Animation (qtrle), ARGB: lossless, straight alpha, for VJ hosts.
// Each frame is encoded, written as its own movie fragment and flushed to disk at once,
// so the file can be watched while it grows and stays playable up to the last finished
// frame if the render is killed. The file grows under a temporary name beside the final
// one ("clip.partial.mp4"); finish() copies it into an ordinary file (index first, no
// fragments) under the final name, so an older good file is only replaced by a complete
// one.
#pragma once

#include <memory>
#include <string>

#include "fxhost/media/image.h"
#include "fxhost/media/video_reader.h"
#include "fxhost/media/whole_file.h"  // partialPathFor

namespace fxhost {

// The extensions the writer knows, e.g. ".mp4 .mov"; `keepsAlpha` for the one with alpha.
struct VideoFileKind {
    const char* extension;
    bool keepsAlpha;
};
// The kind for a path's extension (case-insensitive); null when unknown.
const VideoFileKind* videoFileKindFor(const std::string& path);
std::string knownVideoExtensions();
// Why a file of the path's kind cannot be width x height ("libx264 needs an even width and
// height, not 33x25"); empty when it can (or the extension is unknown).
std::string videoSizeProblem(const std::string& path, int width, int height);

class VideoWriter {
public:
    // Opens the partial file and the encoder. Throws VideoError: unknown extension, missing
    // folder, unwritable file, encoder missing, a size the codec cannot take.
    VideoWriter(const std::string& path, int width, int height, FrameRate rate);
    VideoWriter(VideoWriter&&) noexcept;
    VideoWriter& operator=(VideoWriter&&) noexcept;
    // Without finish(): the partial file is closed as it is (playable) and left in place.
    ~VideoWriter();

    // One RGBA8 picture, straight alpha, top row first, at `seconds` from the clip's start,
    // kept as given (a time that does not advance is moved on by 1/90000 s). Throws VideoError.
    void write(const Image& picture, double seconds);
    // Drains the encoder, closes the partial file and makes the final one from it.
    void finish();
    // Instead of finish(), or after a finish() that threw: closes the partial file and
    // removes it (a failed render leaves nothing half-written). Never throws.
    void discard();

    const std::string& path() const;
    const std::string& partialPath() const;
    int framesWritten() const;
    bool keepsAlpha() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace fxhost
