// The fuzzer's input read as a stream of choices. Past the end every read gives 0, so
// any input decodes into some sequence of calls. The value tables hold what hosts get
// wrong: NaN, infinities, denormals, huge and negative values, sizes from 0 to far beyond
// what GL allows; a choice past the table reads raw bits instead.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace fxfuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return v;
    }
    // One of n choices (n > 0).
    std::uint32_t below(std::uint32_t n) { return byte() % n; }
    bool flag() { return byte() & 1u; }

    float rawFloat() {
        const std::uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    double rawDouble() {
        const std::uint64_t bits = u32() | (static_cast<std::uint64_t>(u32()) << 32);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // A parameter or beat value.
    float pickFloat() {
        using L = std::numeric_limits<float>;
        static constexpr float kValues[] = {
            0.0f, 1.0f, 2.0f, 3.0f, 0.5f, 0.001f, 0.002f, 0.999f, 1.5f, 2.5f, 4.0f, 7.0f, 8.0f, 11.0f, 12.0f, -1.0f,
            -0.0f, L::quiet_NaN(), -L::quiet_NaN(), L::infinity(), -L::infinity(), L::denorm_min(), L::min(),
            L::max(), L::lowest(), 1e30f, -1e30f, 1e-30f, 100.0f, 6.0f, 0.35f, 120.0f, 16777217.0f};
        constexpr std::uint32_t kCount = sizeof kValues / sizeof kValues[0];
        const std::uint32_t pick = below(kCount + 4);
        return pick < kCount ? kValues[pick] : rawFloat();
    }

    // A host time, relative to the last one sent (forwards, backwards, far away) or absolute.
    double pickTime(double last) {
        using L = std::numeric_limits<double>;
        switch (below(14)) {
            case 0: case 1: case 2: return last + 1.0 / 60.0;
            case 3: return last + 1.0 / 240.0 / 4.0;
            case 4: return last - 1.0;
            case 5: return last;
            case 6: return last + 1000.0;
            case 7: return L::quiet_NaN();
            case 8: return L::infinity();
            case 9: return -L::infinity();
            case 10: return L::max();
            case 11: return L::denorm_min();
            case 12: return -1.0;
            default: return rawDouble();
        }
    }

    // A size in pixels or texels, as a host record carries it.
    std::uint32_t pickSize() {
        static constexpr std::uint32_t kSizes[] = {0,    1,     2,     7,      16,         33,         48,
                                                   64,   320,   1920,  4096,   16384,      16385,      65535,
                                                   1u << 20, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
        constexpr std::uint32_t kCount = sizeof kSizes / sizeof kSizes[0];
        const std::uint32_t pick = below(kCount + 2);
        return pick < kCount ? kSizes[pick] : u32();
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace fxfuzz
