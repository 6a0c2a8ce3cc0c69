#include "frei0r/repeated_frames.h"

#include <algorithm>

namespace fxbridge {

bool RepeatedFrames::reuse(int group, Member member, double time, const std::uint32_t* in, std::uint32_t* out,
                           std::size_t pixels) const {
    const auto found = draws_.find(group);
    if (found == draws_.end()) return false;
    const Draw& last = found->second;
    // The same frame: the same time exactly (hosts pass one value for one frame) and picture.
    if (last.member == member || last.time != time || last.in.size() != pixels ||
        !std::equal(last.in.begin(), last.in.end(), in))
        return false;
    std::copy(last.out.begin(), last.out.end(), out);
    return true;
}

void RepeatedFrames::keep(int group, int members, Member member, double time, const std::uint32_t* in,
                          const std::uint32_t* out, std::size_t pixels) {
    if (members < 2) {
        draws_.erase(group);
        return;
    }
    Draw& last = draws_[group];
    last.member = member;
    last.time = time;
    last.in.assign(in, in + pixels);
    last.out.assign(out, out + pixels);
}

}  // namespace fxbridge
