// Reading the host's video files back: what the container says about the stream, and
// the decoded pictures with straight alpha.
#pragma once

#include <string>
#include <vector>

#include "fxhost/media/av_handles.h"
#include "fxhost/media/video_reader.h"

namespace fxtest {

using fxhost::Image;

struct StreamFacts {
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0, height = 0;
    AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
    double frameRate = 0;
    int packets = 0;
    std::int64_t declaredFrames = 0;  // in the index (0 for a fragmented file)
};

inline StreamFacts streamFacts(const std::string& path) {
    StreamFacts facts;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return facts;
    fxhost::InputFormat format(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0 || raw->nb_streams != 1) return facts;
    const AVStream& stream = *raw->streams[0];
    facts.codec = stream.codecpar->codec_id;
    facts.width = stream.codecpar->width;
    facts.height = stream.codecpar->height;
    facts.pixelFormat = static_cast<AVPixelFormat>(stream.codecpar->format);
    facts.frameRate = av_q2d(stream.avg_frame_rate);
    facts.declaredFrames = stream.nb_frames;
    fxhost::Packet packet(av_packet_alloc());
    while (av_read_frame(raw, packet.get()) == 0) {
        ++facts.packets;
        av_packet_unref(packet.get());
    }
    return facts;
}

// Each packet's time and length in seconds, in file order.
struct PacketTime {
    double seconds, length;
};
inline std::vector<PacketTime> packetTimes(const std::string& path) {
    std::vector<PacketTime> times;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return times;
    fxhost::InputFormat format(raw);
    if (avformat_find_stream_info(raw, nullptr) < 0 || raw->nb_streams != 1) return times;
    const double tick = av_q2d(raw->streams[0]->time_base);
    fxhost::Packet packet(av_packet_alloc());
    while (av_read_frame(raw, packet.get()) == 0) {
        times.push_back({packet->pts * tick, packet->duration * tick});
        av_packet_unref(packet.get());
    }
    return times;
}

inline std::vector<Image> readStraight(const std::string& path) {
    fxhost::VideoReaderOptions options;
    options.premultiplied = false;
    fxhost::VideoReader reader = fxhost::VideoReader::openFile(path, options);
    std::vector<Image> pictures;
    while (auto frame = reader.next()) pictures.push_back(std::move(frame->picture));
    return pictures;
}

}  // namespace fxtest
