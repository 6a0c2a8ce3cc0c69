#include "fxhost/media/video_remux.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fxhost/media/av_handles.h"
#include "fxhost/media/video_reader.h"

namespace fxhost {

void remuxWithIndexFirst(const std::string& from, const std::string& to, const char* muxer, double lastFrameSeconds) {
    auto fail = [](const std::string& path, const char* what, int code) {
        return VideoError("cannot " + std::string(what) + " '" + path + "': " + avErrorText(code));
    };
    AVFormatContext* rawIn = nullptr;
    if (const int r = avformat_open_input(&rawIn, from.c_str(), nullptr, nullptr); r < 0) throw fail(from, "read", r);
    InputFormat input(rawIn);
    if (const int r = avformat_find_stream_info(rawIn, nullptr); r < 0) throw fail(from, "read", r);

    AVFormatContext* rawOut = nullptr;
    if (const int r = avformat_alloc_output_context2(&rawOut, nullptr, muxer, to.c_str()); r < 0)
        throw fail(to, "write", r);
    OutputFormat output(rawOut);
    for (unsigned i = 0; i < rawIn->nb_streams; ++i) {
        const AVStream& in = *rawIn->streams[i];
        AVStream* out = avformat_new_stream(rawOut, nullptr);
        if (!out) throw fail(to, "write", AVERROR(ENOMEM));
        if (const int r = avcodec_parameters_copy(out->codecpar, in.codecpar); r < 0) throw fail(to, "write", r);
        out->codecpar->codec_tag = 0;  // the muxer picks its own
        out->time_base = in.time_base;
        out->avg_frame_rate = in.avg_frame_rate;
    }
    if (const int r = avio_open(&rawOut->pb, to.c_str(), AVIO_FLAG_WRITE); r < 0) throw fail(to, "write", r);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "faststart", 0);
    const int header = avformat_write_header(rawOut, &options);
    av_dict_free(&options);
    if (header < 0) throw fail(to, "write", header);

    // Each stream's packet is held until the next one of its stream is read: its length is
    // then the gap to it, whatever the growing file said (a frame lasts until the next one).
    std::vector<Packet> held;
    for (unsigned i = 0; i < rawIn->nb_streams; ++i) held.emplace_back(av_packet_alloc());
    auto write = [&](AVPacket& packet) {
        const int index = packet.stream_index;
        av_packet_rescale_ts(&packet, rawIn->streams[index]->time_base, rawOut->streams[index]->time_base);
        if (const int r = av_interleaved_write_frame(rawOut, &packet); r < 0) throw fail(to, "write", r);
    };
    Packet packet(av_packet_alloc());
    for (int r; (r = av_read_frame(rawIn, packet.get())) != AVERROR_EOF;) {
        if (r < 0) throw fail(from, "read", r);
        AVPacket& before = *held[packet->stream_index];
        if (before.data) {
            if (packet->dts != AV_NOPTS_VALUE && before.dts != AV_NOPTS_VALUE && packet->dts > before.dts)
                before.duration = packet->dts - before.dts;
            write(before);
        }
        av_packet_move_ref(&before, packet.get());
    }
    for (unsigned i = 0; i < rawIn->nb_streams; ++i) {
        AVPacket& last = *held[i];
        if (!last.data) continue;
        if (lastFrameSeconds > 0)
            last.duration = std::max<std::int64_t>(1, std::llround(lastFrameSeconds / av_q2d(rawIn->streams[i]->time_base)));
        write(last);
    }
    if (const int r = av_write_trailer(rawOut); r < 0) throw fail(to, "write", r);
}

}  // namespace fxhost
