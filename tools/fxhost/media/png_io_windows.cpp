// PNG files for the Windows build of the host, which has no libpng: a self-contained
// writer that stores the pixels in uncompressed deflate blocks (any PNG reader takes
// them; the files are just larger). Reading is not supported here.
#include "fxhost/media/png_io.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "fxhost/host_error.h"
#include "fxhost/media/whole_file.h"

namespace fxhost {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

std::uint32_t crc32(const std::uint8_t* data, size_t size, std::uint32_t crc = 0) {
    static constexpr std::array<std::uint32_t, 256> kTable = crcTable();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(const Bytes& data) {
    constexpr std::uint32_t kModulus = 65521;
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % kModulus;
        b = (b + a) % kModulus;
    }
    return (b << 16) | a;
}

void putBigEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A zlib stream of stored blocks: header, blocks of at most 65535 bytes, Adler-32.
Bytes storedZlib(const Bytes& data) {
    constexpr size_t kMaxBlock = 65535;
    Bytes out = {0x78, 0x01};  // deflate, 32 KiB window, no preset dictionary, check bits
    size_t offset = 0;
    do {
        const size_t length = std::min(kMaxBlock, data.size() - offset);
        const bool last = offset + length == data.size();
        out.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
                   data.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < data.size());
    putBigEndian(out, adler32(data));
    return out;
}

void putChunk(Bytes& out, const char (&type)[5], const Bytes& body) {
    putBigEndian(out, static_cast<std::uint32_t>(body.size()));
    const size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putBigEndian(out, crc32(&out[typeStart], out.size() - typeStart));
}

}  // namespace

Image readPng(const std::string& path) {
    throw HostError("cannot read PNG '" + path +
                    "': the Windows build of the host writes PNG files but reads none "
                    "(--input-dir is not supported on Windows)");
}

void writePng(const std::string& path, const Image& image) {
    constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes file(std::begin(kSignature), std::end(kSignature));

    Bytes header;
    putBigEndian(header, static_cast<std::uint32_t>(image.width));
    putBigEndian(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filter set 0, no interlace
    putChunk(file, "IHDR", header);

    // Each row: filter type 0 (none), then the row's bytes.
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    Bytes rows;
    rows.reserve((rowBytes + 1) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        rows.push_back(0);
        const auto row = image.rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<size_t>(y));
        rows.insert(rows.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    putChunk(file, "IDAT", storedZlib(rows));
    putChunk(file, "IEND", {});

    writeWholeFile(path, file.data(), file.size());
}

}  // namespace fxhost
