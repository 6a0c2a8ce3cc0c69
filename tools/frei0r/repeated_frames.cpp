#include "frei0r/repeated_frames.h"

#include <algorithm>

namespace fxbridge {

bool RepeatedFrames::reuse(int group, const Frame& frame, std::uint32_t* out) const {
    const auto found = draws_.find(group);
    if (found == draws_.end()) return false;
    const Draw& last = found->second;
    // The same frame: the same time exactly (hosts pass one value for one frame), picture
    // and values; a paused editor that draws a frame again after a change must see it.
    if (last.time != frame.time || last.parameters != *frame.parameters || last.in.size() != frame.pixels ||
        !std::equal(last.in.begin(), last.in.end(), frame.in))
        return false;
    std::copy(last.out.begin(), last.out.end(), out);
    return true;
}

void RepeatedFrames::keep(int group, int members, const Frame& frame, const std::uint32_t* out) {
    if (members < 2) {
        draws_.erase(group);
        return;
    }
    Draw& last = draws_[group];
    last.time = frame.time;
    last.parameters = *frame.parameters;
    last.in.assign(frame.in, frame.in + frame.pixels);
    last.out.assign(out, out + frame.pixels);
}

}  // namespace fxbridge
