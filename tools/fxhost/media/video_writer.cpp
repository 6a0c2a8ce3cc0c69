#include "fxhost/media/video_writer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <vector>

#include "fxhost/media/av_handles.h"
#include "fxhost/media/video_remux.h"
#include "fxhost/media/whole_file.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace fxhost {
namespace {

namespace fs = std::filesystem;

struct EncoderOption {
    const char* name;
    const char* value;
};

struct VideoFileFormat {
    VideoFileKind kind;
    const char* muxer;
    const char* encoder;
    AVPixelFormat pixelFormat;
    bool evenSize;  // chroma subsampled in both directions
    // zerolatency: no look-ahead and no B-frames, so every frame leaves the encoder at once.
    std::vector<EncoderOption> options;
};

const std::vector<VideoFileFormat>& videoFileFormats() {
    static const std::vector<VideoFileFormat> formats = {
        {{".mp4", false}, "mp4", "libx264", AV_PIX_FMT_YUV420P, true,
         {{"preset", "veryfast"}, {"tune", "zerolatency"}, {"crf", "18"}}},
        {{".mov", true}, "mov", "qtrle", AV_PIX_FMT_ARGB, false, {}},
    };
    return formats;
}

std::string lowerExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

const VideoFileFormat* formatFor(const std::string& path) {
    const std::string ext = lowerExtension(path);
    for (const VideoFileFormat& format : videoFileFormats())
        if (ext == format.kind.extension) return &format;
    return nullptr;
}

std::string inQuotes(const std::string& name) { return "'" + name + "'"; }

// Each frame keeps its own time (a variable-rate input comes out with the same times), in
// the 90 kHz ticks of MPEG: whole ticks for 24, 25, 30, 50, 60 and their 1000/1001 rates.
constexpr AVRational kTimeBase{1, 90000};

}  // namespace

const VideoFileKind* videoFileKindFor(const std::string& path) {
    const VideoFileFormat* format = formatFor(path);
    return format ? &format->kind : nullptr;
}

std::string knownVideoExtensions() {
    std::string list;
    for (const VideoFileFormat& format : videoFileFormats()) list += (list.empty() ? "" : " ") + std::string(format.kind.extension);
    return list;
}

std::string videoSizeProblem(const std::string& path, int width, int height) {
    const VideoFileFormat* format = formatFor(path);
    if (!format || !format->evenSize || (width % 2 == 0 && height % 2 == 0)) return "";
    return std::string(format->encoder) + " needs an even width and height, not " + std::to_string(width) + "x" +
           std::to_string(height);
}

struct VideoWriter::State {
    std::string path;
    std::string partialPath;
    const VideoFileFormat* format = nullptr;
    OutputFormat muxer;
    CodecContext codec;
    Frame frame{av_frame_alloc()};
    Packet packet{av_packet_alloc()};
    Scaler scaler;
    AVStream* stream = nullptr;
    FrameRate rate;  // nominal: the encoder's rate control and the finished file's last frame length
    std::int64_t lastPts = -1;
    int framesWritten = 0;
    bool finished = false;

    VideoError failure(const std::string& what, int code) const {
        return VideoError("cannot write " + inQuotes(partialPath) + ": " + what + ": " + avErrorText(code));
    }

    // Sends one frame (null: the end) and writes every packet the encoder has ready, each
    // as its own fragment, flushed to the file.
    void encode(const AVFrame* input) {
        int r = avcodec_send_frame(codec.get(), input);
        if (r < 0) throw failure("encoding", r);
        for (;;) {
            r = avcodec_receive_packet(codec.get(), packet.get());
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) break;
            if (r < 0) throw failure("encoding", r);
            // The next frame's time is not known yet. A length of one tick keeps each fragment
            // ahead of the next one's start, so a reader places every frame at its own
            // fragment's time (one longer than the gap moves the next frame on to its end).
            // finish() gives every frame its true length.
            packet->duration = 1;
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Each fragment starts at its own frame's time, not where the one before ended.
            av_opt_set(muxer->priv_data, "movflags", "+frag_discont", 0);
            r = av_write_frame(muxer.get(), packet.get());
            av_packet_unref(packet.get());
            if (r < 0) throw failure("writing", r);
            av_write_frame(muxer.get(), nullptr);  // close the fragment
            avio_flush(muxer->pb);
        }
    }

    void close() {
        if (finished || !muxer) return;
        finished = true;
        encode(nullptr);
        if (const int r = av_write_trailer(muxer.get()); r < 0) throw failure("closing", r);
        muxer.reset();
    }
};

VideoWriter::VideoWriter(const std::string& path, int width, int height, FrameRate rate)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.path = path;
    s.partialPath = partialPathFor(path);
    s.rate = rate;
    s.format = formatFor(path);
    if (!s.format)
        throw VideoError(inQuotes(path) + ": unknown video extension (known: " + knownVideoExtensions() + ")");
    const fs::path folder = fs::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !fs::is_directory(folder, error))
        throw VideoError("cannot write " + inQuotes(path) + ": no folder " + inQuotes(folder.string()));
    if (const std::string problem = videoSizeProblem(path, width, height); !problem.empty())
        throw VideoError("cannot write " + inQuotes(path) + ": " + problem);
    const AVCodec* encoder = avcodec_find_encoder_by_name(s.format->encoder);
    if (!encoder) throw VideoError("cannot write " + inQuotes(path) + ": this FFmpeg has no " + s.format->encoder + " encoder");
    if (!s.frame || !s.packet) throw VideoError("cannot write " + inQuotes(path) + ": out of memory");

    AVFormatContext* raw = nullptr;
    if (const int r = avformat_alloc_output_context2(&raw, nullptr, s.format->muxer, s.partialPath.c_str()); r < 0)
        throw s.failure("container", r);
    s.muxer.reset(raw);
    s.codec.reset(avcodec_alloc_context3(encoder));
    if (!s.codec) throw VideoError("cannot write " + inQuotes(path) + ": out of memory");
    AVCodecContext& c = *s.codec;
    c.width = width;
    c.height = height;
    c.pix_fmt = s.format->pixelFormat;
    c.time_base = kTimeBase;
    c.framerate = AVRational{rate.num, rate.den};
    c.color_primaries = AVCOL_PRI_BT709;
    c.color_trc = AVCOL_TRC_BT709;
    c.colorspace = s.format->kind.keepsAlpha ? AVCOL_SPC_RGB : AVCOL_SPC_BT709;
    c.color_range = s.format->kind.keepsAlpha ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    if (raw->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    for (const EncoderOption& option : s.format->options) av_opt_set(c.priv_data, option.name, option.value, 0);
    if (const int r = avcodec_open2(&c, encoder, nullptr); r < 0) throw s.failure(s.format->encoder, r);

    s.stream = avformat_new_stream(raw, nullptr);
    if (!s.stream || avcodec_parameters_from_context(s.stream->codecpar, &c) < 0)
        throw VideoError("cannot write " + inQuotes(path) + ": cannot add the video stream");
    s.stream->time_base = c.time_base;
    s.stream->avg_frame_rate = c.framerate;

    s.frame->format = c.pix_fmt;
    s.frame->width = width;
    s.frame->height = height;
    if (const int r = av_frame_get_buffer(s.frame.get(), 0); r < 0) throw s.failure("frame", r);
    s.scaler.reset(sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, c.pix_fmt,
                                  SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    if (!s.scaler) throw VideoError("cannot write " + inQuotes(path) + ": cannot convert RGBA to its pixel format");
    if (!s.format->kind.keepsAlpha)
        sws_setColorspaceDetails(s.scaler.get(), sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                 sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);

    removeLeftover(s.partialPath);
    if (const int r = avio_open(&raw->pb, s.partialPath.c_str(), AVIO_FLAG_WRITE); r < 0)
        throw VideoError("cannot write " + inQuotes(s.partialPath) + ": " + avErrorText(r));
    // An empty movie header first, then one fragment per frame on request.
    AVDictionary* muxerOptions = nullptr;
    av_dict_set(&muxerOptions, "movflags", "frag_custom+empty_moov+default_base_moof", 0);
    const int r = avformat_write_header(raw, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (r < 0) throw s.failure("header", r);
}

VideoWriter::VideoWriter(VideoWriter&&) noexcept = default;
VideoWriter& VideoWriter::operator=(VideoWriter&&) noexcept = default;

VideoWriter::~VideoWriter() {
    if (!state_) return;
    try {
        state_->close();
    } catch (const VideoError&) {
        // Leaving anyway: the fragments written so far stay readable.
    }
}

void VideoWriter::write(const Image& picture, double seconds) {
    State& s = *state_;
    if (picture.width != s.codec->width || picture.height != s.codec->height)
        throw VideoError("cannot write " + inQuotes(s.partialPath) + ": a frame of another size");
    if (const int r = av_frame_make_writable(s.frame.get()); r < 0) throw s.failure("frame", r);
    const std::uint8_t* planes[4] = {picture.rgba.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {picture.width * 4, 0, 0, 0};
    sws_scale(s.scaler.get(), planes, strides, 0, picture.height, s.frame->data, s.frame->linesize);
    const auto pts = static_cast<std::int64_t>(std::llround(seconds / av_q2d(kTimeBase)));
    s.lastPts = std::max(pts, s.lastPts + 1);
    s.frame->pts = s.lastPts;
    s.encode(s.frame.get());
    ++s.framesWritten;
}

void VideoWriter::finish() {
    State& s = *state_;
    s.close();
    // An ordinary file with its index first, for hosts that read no fragments; it takes
    // the final name only once complete.
    const std::string finishing = s.partialPath + ".index";
    std::error_code error;
    removeLeftover(finishing);
    try {
        remuxWithIndexFirst(s.partialPath, finishing, s.format->muxer, 1 / s.rate.value());
    } catch (const VideoError&) {
        fs::remove(finishing, error);
        throw;
    }
    fs::rename(finishing, s.path, error);
    if (error) throw VideoError("cannot rename " + inQuotes(finishing) + " to " + inQuotes(s.path) + ": " + error.message());
    fs::remove(s.partialPath, error);
}

void VideoWriter::discard() {
    State& s = *state_;
    s.finished = true;  // nothing more is encoded: the file goes
    s.muxer.reset();
    std::error_code ignored;
    fs::remove(s.partialPath, ignored);
    fs::remove(s.partialPath + ".index", ignored);
}

const std::string& VideoWriter::path() const { return state_->path; }
const std::string& VideoWriter::partialPath() const { return state_->partialPath; }
int VideoWriter::framesWritten() const { return state_->framesWritten; }
bool VideoWriter::keepsAlpha() const { return state_->format->kind.keepsAlpha; }

}  // namespace fxhost
