// The latest draw of each shared effect, for frames handed over again. Past a clip's end
// each of MLT's render threads passes the clip's last frame again, some more than once, in
// any order: the last frame's own thread may come after the others. A frame with the time,
// picture and parameter values of the group's latest draw gets that draw's result without
// drawing, whichever member hands it over, so the clip's last frame is the group's first
// draw of it, as on one thread, and the effect does not move on over copies of one frame.
// Not thread-safe: the caller holds one lock around every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace fxbridge {

class RepeatedFrames {
public:
    using Parameters = std::vector<std::pair<std::uint32_t, float>>;  // FFGL index and value

    struct Frame {
        double time = 0;
        const Parameters* parameters = nullptr;
        const std::uint32_t* in = nullptr;
        std::size_t pixels = 0;
    };

    // Copies the group's latest draw to `out` when `frame` is a copy of the frame drawn;
    // false otherwise.
    bool reuse(int group, const Frame& frame, std::uint32_t* out) const;
    // The draw of `frame` for `group`, which has `members` members now: kept only for a
    // group with several.
    void keep(int group, int members, const Frame& frame, const std::uint32_t* out);
    // The group is gone.
    void forget(int group) { draws_.erase(group); }

private:
    struct Draw {
        double time = 0;
        Parameters parameters;
        std::vector<std::uint32_t> in, out;
    };
    std::map<int, Draw> draws_;
};

}  // namespace fxbridge
