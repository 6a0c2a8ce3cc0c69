// Test clips written straight through libavformat/libavcodec (not through the host's
// writer): known pictures in a chosen codec and container, with chosen timestamps.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fxhost/media/av_handles.h"
#include "fxhost/media/image.h"

namespace fxtest {

struct ClipFormat {
    const char* muxer;    // "mp4", "mov", "matroska"
    const char* encoder;  // "libx264", "png", "ffv1"
    AVPixelFormat pixelFormat;
    AVRational timeBase{1, 25};
    std::vector<std::int32_t> displayMatrix = {};  // nine entries as libavutil keeps them; none: upright
};

// Writes straight-alpha RGBA pictures with presentation times `stamps` (in timeBase units).
inline void makeClip(const std::string& path, const ClipFormat& format, const std::vector<fxhost::Image>& pictures,
                     const std::vector<std::int64_t>& stamps) {
    ASSERT_EQ(pictures.size(), stamps.size());
    const int w = pictures[0].width, h = pictures[0].height;
    AVFormatContext* raw = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&raw, nullptr, format.muxer, path.c_str()), 0);
    fxhost::OutputFormat muxer(raw);
    const AVCodec* codec = avcodec_find_encoder_by_name(format.encoder);
    ASSERT_NE(codec, nullptr) << format.encoder;
    fxhost::CodecContext encoder(avcodec_alloc_context3(codec));
    encoder->width = w;
    encoder->height = h;
    encoder->pix_fmt = format.pixelFormat;
    encoder->time_base = format.timeBase;
    encoder->max_b_frames = 0;  // packets in presentation order, pts == dts
    if (raw->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ASSERT_GE(avcodec_open2(encoder.get(), codec, nullptr), 0);
    AVStream* stream = avformat_new_stream(raw, nullptr);
    ASSERT_GE(avcodec_parameters_from_context(stream->codecpar, encoder.get()), 0);
    stream->time_base = format.timeBase;
    if (!format.displayMatrix.empty()) {
        ASSERT_EQ(format.displayMatrix.size(), 9u);
        std::uint8_t* matrix = av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t));
        ASSERT_NE(matrix, nullptr);
        std::memcpy(matrix, format.displayMatrix.data(), 9 * sizeof(std::int32_t));
    }
    ASSERT_GE(avio_open(&raw->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(raw, nullptr), 0);

    fxhost::Frame frame(av_frame_alloc());
    frame->format = format.pixelFormat;
    frame->width = w;
    frame->height = h;
    ASSERT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    fxhost::Scaler toCodec(sws_getContext(w, h, AV_PIX_FMT_RGBA, w, h, format.pixelFormat, SWS_POINT, nullptr, nullptr,
                                          nullptr));
    fxhost::Packet packet(av_packet_alloc());
    auto drain = [&] {
        while (avcodec_receive_packet(encoder.get(), packet.get()) == 0) {
            // Without a duration the last frame falls outside a QuickTime edit list.
            if (packet->duration == 0) packet->duration = 1;
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = 0;
            ASSERT_GE(av_interleaved_write_frame(raw, packet.get()), 0);
        }
    };
    for (size_t i = 0; i < pictures.size(); ++i) {
        ASSERT_GE(av_frame_make_writable(frame.get()), 0);
        const std::uint8_t* planes[4] = {pictures[i].rgba.data()};
        const int strides[4] = {w * 4};
        sws_scale(toCodec.get(), planes, strides, 0, h, frame->data, frame->linesize);
        frame->pts = stamps[i];
        ASSERT_GE(avcodec_send_frame(encoder.get(), frame.get()), 0);
        drain();
    }
    ASSERT_GE(avcodec_send_frame(encoder.get(), nullptr), 0);
    drain();
    ASSERT_GE(av_write_trailer(raw), 0);
}

// Four flat quadrants whose colours change with `index`, straight alpha `alpha`.
inline fxhost::Image quadrants(int w, int h, int index, std::uint8_t alpha = 255) {
    fxhost::Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int q = (x >= w / 2) + 2 * (y >= h / 2);
            std::uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(40 + 50 * q);
            p[1] = static_cast<std::uint8_t>(200 - 15 * index);
            p[2] = static_cast<std::uint8_t>(q % 2 ? 220 : 30 + 10 * index);
            p[3] = q == 3 ? 0 : alpha;
        }
    return image;
}

// Every occurrence of the little-endian pair (width, height) in the file set to (16000,
// 16000): the picture size an AVI file declares in its headers, now far beyond its data.
inline void declareHugePicture(const std::string& path, std::uint32_t width, std::uint32_t height) {
    auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string from = le32(width) + le32(height), to = le32(16000) + le32(16000);
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1)) bytes.replace(at, 8, to);
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::vector<std::int64_t> counting(int n) {
    std::vector<std::int64_t> stamps;
    for (int i = 0; i < n; ++i) stamps.push_back(i);
    return stamps;
}

}  // namespace fxtest
