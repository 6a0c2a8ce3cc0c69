#include "fxhost/media/video_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "fxhost/media/av_handles.h"
#include "fxhost/media/fit.h"
#include "fxhost/media/local_input.h"
#include "fxhost/media/orientation.h"
#include "fxhost/media/picture_budget.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/pixdesc.h>
}

namespace fxhost {
namespace {

// Codecs whose alpha only their libvpx decoder reads (stored beside the picture, flagged
// by the container's "alpha_mode" tag); FFmpeg's own decoders drop it.
struct AlphaDecoder {
    AVCodecID codec;
    const char* decoder;
};
constexpr AlphaDecoder kAlphaDecoders[] = {{AV_CODEC_ID_VP8, "libvpx"}, {AV_CODEC_ID_VP9, "libvpx-vp9"}};

const AVCodec* decoderFor(const AVStream& stream) {
    const AVDictionaryEntry* alphaMode = av_dict_get(stream.metadata, "alpha_mode", nullptr, 0);
    if (alphaMode && std::strcmp(alphaMode->value, "1") == 0)
        for (const AlphaDecoder& entry : kAlphaDecoders)
            if (entry.codec == stream.codecpar->codec_id)
                if (const AVCodec* codec = avcodec_find_decoder_by_name(entry.decoder)) return codec;
    return avcodec_find_decoder(stream.codecpar->codec_id);
}

std::string inQuotes(const std::string& name) { return "'" + name + "'"; }

}  // namespace

struct VideoReader::State {
    std::string name;
    VideoReaderOptions options;
    std::unique_ptr<LocalInput> input;  // none for a device; outlives the format context
    std::string refused;                // a further file or URL the input asked FFmpeg to open
    InputFormat format;
    CodecContext codec;
    Frame frame{av_frame_alloc()};
    Packet packet{av_packet_alloc()};
    Scaler scaler;
    int streamIndex = -1;
    AVRational timeBase{1, 1};
    double startTime = 0;  // the stream's first timestamp, in seconds
    FrameRate rate;
    bool draining = false;
    bool alpha = false;
    Orientation orientation;  // from the stream's display matrix
    Image coded;              // a picture before it is turned upright
    int framesRead = 0;
    double lastSeconds = -1;
    double packetsEnd = 0;  // where the last packet read ends, in seconds like lastSeconds

    VideoError broken(const std::string& reason) const {
        char at[64];
        std::snprintf(at, sizeof at, "%d frames (%.2f s)", framesRead, lastSeconds < 0 ? 0.0 : lastSeconds);
        return VideoError(inQuotes(name) + " is broken after " + at + ": " + reason);
    }
    // Why reading failed: the stall, the further file refused, or FFmpeg's error.
    std::string failure(int code) const {
        if (input && !input->stalled().empty()) return input->stalled();
        if (!refused.empty()) return "it refers to " + inQuotes(refused) + "; no file but the one given is read";
        return avErrorText(code);
    }
    VideoError broken(int code) const { return broken(failure(code)); }

    // The length the container declares for the stream, when it does (0: it does not, or
    // FFmpeg guessed one from the bit rate or the last timestamps).
    double declaredSeconds() const {
        if (format->duration_estimation_method != AVFMT_DURATION_FROM_STREAM) return 0;
        const AVStream& stream = *format->streams[streamIndex];
        if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0) return stream.duration * av_q2d(timeBase);
        if (format->nb_streams == 1 && format->duration > 0) return format->duration / double(AV_TIME_BASE);
        return 0;
    }

    // At the end of the packets: an input that stalled, failed or ended more than a frame
    // before its declared length (a truncated Matroska or WebM file) is broken.
    void checkComplete() const {
        if (input && !input->stalled().empty()) throw broken(input->stalled());
        if (format->pb && format->pb->error < 0) throw broken(format->pb->error);
        const double declared = declaredSeconds(), slack = 1 / rate.value() + 0.05;
        if (declared > 0 && packetsEnd + slack < declared) {
            char lengths[96];
            std::snprintf(lengths, sizeof lengths, "it ends at %.2f s of the %.2f s its container declares", packetsEnd,
                          declared);
            throw broken(lengths);
        }
    }

    double secondsOf(const AVFrame& decoded) {
        const std::int64_t stamp = decoded.best_effort_timestamp;
        if (stamp == AV_NOPTS_VALUE) return lastSeconds < 0 ? 0 : lastSeconds + 1 / rate.value();
        return stamp * av_q2d(timeBase) - startTime;
    }

    // Width over height as shown upright: the frame's pixel aspect, else the stream's,
    // else square.
    double shownAspect(const AVFrame& decoded) const {
        AVRational pixel = decoded.sample_aspect_ratio;
        if (pixel.num <= 0 || pixel.den <= 0) pixel = codec->sample_aspect_ratio;
        const double pixelAspect = pixel.num > 0 && pixel.den > 0 ? av_q2d(pixel) : 1.0;
        const double aspect = pixelAspect * decoded.width / decoded.height;
        return orientation.transposed ? 1 / aspect : aspect;
    }

    void convert(const AVFrame& decoded, Image& picture) {
        const auto format = static_cast<AVPixelFormat>(decoded.format);
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
        alpha = descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA);
        // A size asked for keeps the picture's aspect as shown: it is fitted inside, and
        // the bars stay transparent (the picture starts all zero).
        Placement place{0, 0, picture.width, picture.height};
        if (options.width > 0 && options.height > 0) place = fitInside(shownAspect(decoded), picture.width, picture.height);
        // A picture to be turned is scaled at its coded orientation, then turned into place.
        int width = place.width, height = place.height;
        uprightSize(orientation, width, height);
        const int scaleFlags = width < decoded.width ? SWS_AREA : SWS_BILINEAR;
        scaler.reset(sws_getCachedContext(scaler.release(), decoded.width, decoded.height, format, width, height,
                                          AV_PIX_FMT_RGBA, scaleFlags | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
        if (!scaler) throw VideoError(inQuotes(name) + ": cannot convert pixel format " +
                                      (descriptor ? descriptor->name : "?") + " to RGBA");
        // YUV matrix and range as the stream tags them (BT.601 when untagged).
        const int space = decoded.colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : decoded.colorspace;
        sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(space), decoded.color_range == AVCOL_RANGE_JPEG,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        const bool turn = !orientation.upright();
        if (turn && (coded.width != width || coded.height != height)) coded = Image(width, height);
        std::uint8_t* planes[4] = {turn ? coded.rgba.data() : picture.pixel(place.x, place.y), nullptr, nullptr, nullptr};
        int strides[4] = {(turn ? coded.width : picture.width) * 4, 0, 0, 0};
        sws_scale(scaler.get(), decoded.data, decoded.linesize, 0, decoded.height, planes, strides);
        if (turn) placeUpright(coded, orientation, picture, place.x, place.y);
        if (options.premultiplied) premultiplyAlpha(picture);
    }
};

namespace {

// Playlists, concat lists and references inside a file would open further files or URLs.
int refuseFurtherFiles(AVFormatContext* context, AVIOContext**, const char* url, int, AVDictionary**) {
    auto& state = *static_cast<VideoReader::State*>(context->opaque);
    if (state.refused.empty() && url) state.refused = url;
    return AVERROR(EPERM);
}

std::string tooLarge(const std::string& name, int width, int height) {
    return inQuotes(name) + ": " + pictureTooLargeText(width, height);
}

// A file is read through the host's own LocalInput, and FFmpeg may open nothing further
// (no playlist entry, concat list entry or reference to another file or URL): no protocol
// is allowed and every further open is refused. A device is opened by its libavdevice
// input.
std::unique_ptr<VideoReader::State> openInput(const std::string& name, const AVInputFormat* device,
                                              const VideoReaderOptions& options) {
    auto state = std::make_unique<VideoReader::State>();
    state->name = name;
    state->options = options;
    if (!state->frame || !state->packet) throw VideoError(inQuotes(name) + ": out of memory");

    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) throw VideoError(inQuotes(name) + ": out of memory");
    AVDictionary* formatOptions = nullptr;
    if (!device) {
        try {
            state->input = std::make_unique<LocalInput>(name);
        } catch (...) {
            avformat_free_context(raw);
            throw;
        }
        raw->pb = state->input->context();
        raw->opaque = state.get();
        raw->io_open = refuseFurtherFiles;
        av_dict_set(&formatOptions, "protocol_whitelist", "none", 0);
    }
    const int opened = avformat_open_input(&raw, name.c_str(), device, &formatOptions);
    av_dict_free(&formatOptions);
    if (opened < 0) throw VideoError("cannot open " + inQuotes(name) + ": " + state->failure(opened));
    state->format.reset(raw);
    // A size the container declares is refused before any decoder allocates for it; the
    // decoders that look at the first frames refuse larger pictures found in the stream.
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        const AVCodecParameters& declared = *raw->streams[i]->codecpar;
        if (declared.codec_type == AVMEDIA_TYPE_VIDEO && declared.width > 0 &&
            !withinPictureBudget(declared.width, declared.height))
            throw VideoError(tooLarge(name, declared.width, declared.height));
    }
    std::vector<AVDictionary*> codecOptions(raw->nb_streams, nullptr);
    for (AVDictionary*& streamOptions : codecOptions) av_dict_set_int(&streamOptions, "max_pixels", kMaxPicturePixels, 0);
    const int found = avformat_find_stream_info(raw, codecOptions.data());
    for (AVDictionary*& streamOptions : codecOptions) av_dict_free(&streamOptions);
    if (found < 0) throw VideoError("cannot read " + inQuotes(name) + ": " + state->failure(found));

    const int index = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) throw VideoError(inQuotes(name) + " has no video stream");
    const AVStream& stream = *raw->streams[index];
    const AVCodec* decoder = decoderFor(stream);
    if (!decoder) {
        const AVCodecParameters& codec = *stream.codecpar;
        char tag[AV_FOURCC_MAX_STRING_SIZE] = {};
        av_fourcc_make_string(tag, codec.codec_tag);
        const std::string what = codec.codec_id != AV_CODEC_ID_NONE ? avcodec_get_name(codec.codec_id)
                                                                    : "unknown ('" + std::string(tag) + "')";
        throw VideoError(inQuotes(name) + ": no decoder for its " + what + " video");
    }
    state->codec.reset(avcodec_alloc_context3(decoder));
    if (!state->codec || avcodec_parameters_to_context(state->codec.get(), stream.codecpar) < 0)
        throw VideoError(inQuotes(name) + ": cannot set up the decoder");
    state->codec->pkt_timebase = stream.time_base;
    state->codec->max_pixels = kMaxPicturePixels;
    if (const int r = avcodec_open2(state->codec.get(), decoder, nullptr); r < 0)
        throw VideoError(inQuotes(name) + ": cannot open the " + decoder->name + " decoder: " + avErrorText(r));
    if (state->codec->width <= 0 || state->codec->height <= 0)
        throw VideoError(inQuotes(name) + ": its video stream has no picture size");
    if (!withinPictureBudget(state->codec->width, state->codec->height))
        throw VideoError(tooLarge(name, state->codec->width, state->codec->height));

    // A phone's portrait clip is stored sideways with a matrix that turns it upright.
    if (const std::uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr))
        state->orientation = orientationOf(reinterpret_cast<const std::int32_t*>(matrix));
    state->streamIndex = index;
    state->timeBase = stream.time_base;
    state->startTime = stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time * av_q2d(stream.time_base);
    AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
    if (rate.num > 0 && rate.den > 0) state->rate = {rate.num, rate.den};
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(state->codec->pix_fmt);
    state->alpha = descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA);

    if (options.startSeconds > 0) {
        const auto target = static_cast<std::int64_t>((options.startSeconds + state->startTime) / av_q2d(stream.time_base));
        if (const int r = av_seek_frame(raw, index, target, AVSEEK_FLAG_BACKWARD); r < 0)
            throw VideoError("cannot seek " + inQuotes(name) + " to " + std::to_string(options.startSeconds) +
                             " s: " + avErrorText(r));
        avcodec_flush_buffers(state->codec.get());
    }
    return state;
}

}  // namespace

VideoReader::VideoReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
VideoReader::VideoReader(VideoReader&&) noexcept = default;
VideoReader& VideoReader::operator=(VideoReader&&) noexcept = default;
VideoReader::~VideoReader() = default;

VideoReader VideoReader::openFile(const std::string& path, const VideoReaderOptions& options) {
    return VideoReader(openInput(path, nullptr, options));
}

VideoReader VideoReader::openDevice(const std::string& format, const std::string& device,
                                    const VideoReaderOptions& options) {
    static std::once_flag registered;
    std::call_once(registered, [] { avdevice_register_all(); });
    const AVInputFormat* input = av_find_input_format(format.c_str());
    if (!input) throw VideoError("no input device kind '" + format + "' in this FFmpeg");
    return VideoReader(openInput(device, input, options));
}

std::optional<VideoFrame> VideoReader::next() {
    State& s = *state_;
    if (s.input) s.input->progress();
    // Frames before the start time (a seek lands on the key frame before it) are dropped.
    const double earliest = s.options.startSeconds - 0.5 / s.rate.value();
    for (;;) {
        int r = avcodec_receive_frame(s.codec.get(), s.frame.get());
        if (r == 0) {
            const double seconds = s.secondsOf(*s.frame);
            if (s.options.startSeconds > 0 && seconds < earliest) {
                av_frame_unref(s.frame.get());
                continue;
            }
            VideoFrame out{Image(width(), height()), seconds};
            s.convert(*s.frame, out.picture);
            av_frame_unref(s.frame.get());
            ++s.framesRead;
            s.lastSeconds = seconds;
            return out;
        }
        if (r == AVERROR_EOF) return std::nullopt;
        if (r != AVERROR(EAGAIN)) throw s.broken(r);

        r = av_read_frame(s.format.get(), s.packet.get());
        if (r == AVERROR_EOF) {
            s.checkComplete();
            avcodec_send_packet(s.codec.get(), nullptr);  // drain the frames the decoder holds
            continue;
        }
        if (r < 0) throw s.broken(r);
        if (s.packet->stream_index == s.streamIndex) {
            const AVPacket& p = *s.packet;
            if (p.pts != AV_NOPTS_VALUE)
                s.packetsEnd = std::max(s.packetsEnd, (p.pts + p.duration) * av_q2d(s.timeBase) - s.startTime);
            r = avcodec_send_packet(s.codec.get(), s.packet.get());
        }
        av_packet_unref(s.packet.get());
        if (r < 0 && r != AVERROR(EAGAIN)) throw s.broken(r);
    }
}

int VideoReader::width() const {
    return state_->options.width > 0 ? state_->options.width
                                     : state_->orientation.transposed ? state_->codec->height : state_->codec->width;
}
int VideoReader::height() const {
    return state_->options.height > 0 ? state_->options.height
                                      : state_->orientation.transposed ? state_->codec->width : state_->codec->height;
}
int VideoReader::sourceWidth() const { return state_->codec->width; }
int VideoReader::sourceHeight() const { return state_->codec->height; }
FrameRate VideoReader::frameRate() const { return state_->rate; }
bool VideoReader::hasAlpha() const { return state_->alpha; }
int VideoReader::framesRead() const { return state_->framesRead; }
const std::string& VideoReader::name() const { return state_->name; }

int VideoReader::estimatedFrames() const {
    const AVStream& stream = *state_->format->streams[state_->streamIndex];
    double seconds = 0;
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
        seconds = stream.duration * av_q2d(stream.time_base);
    else if (state_->format->duration > 0)
        seconds = state_->format->duration / double(AV_TIME_BASE);
    if (seconds <= 0 && stream.nb_frames > 0) return static_cast<int>(stream.nb_frames);
    seconds -= state_->options.startSeconds;
    return seconds > 0 ? static_cast<int>(std::lround(seconds * state_->rate.value())) : 0;
}

}  // namespace fxhost
