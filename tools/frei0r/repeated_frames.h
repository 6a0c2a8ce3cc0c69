// The latest draw of each shared effect, for frames handed over again. Past a clip's end
// each of MLT's render threads passes the clip's last frame once more, in any order; a
// frame another member of the group drew last, with the same time and picture, gets that
// draw's result, so the clip's last frame is the group's first draw of it, as on one thread.
// Not thread-safe: the caller holds one lock around every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace fxbridge {

class RepeatedFrames {
public:
    using Member = const void*;

    // Copies the draw's result to `out` when `member` hands over again the frame another
    // member of `group` drew last; false otherwise. `pixels` is the frame's size.
    bool reuse(int group, Member member, double time, const std::uint32_t* in, std::uint32_t* out,
               std::size_t pixels) const;
    // The frame `member` drew for `group`, which has `members` members now: kept only
    // for a group with several.
    void keep(int group, int members, Member member, double time, const std::uint32_t* in,
              const std::uint32_t* out, std::size_t pixels);
    // The group is gone.
    void forget(int group) { draws_.erase(group); }

private:
    struct Draw {
        Member member = nullptr;
        double time = 0;
        std::vector<std::uint32_t> in, out;
    };
    std::map<int, Draw> draws_;
};

}  // namespace fxbridge
