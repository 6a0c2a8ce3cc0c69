// Which effect instance each frei0r instance draws with.
//
// MLT 7.12 renders in parallel when its consumer's real_time is other than -1 or 1: each
// render thread gets its own frei0r instance and the frames are dealt out between them, so
// an instance alone would see every other frame, and its motion analysis and embers would
// differ from its neighbour's on alternate frames. So frei0r instances of one size share
// one effect instance, which is given the frames in the order they arrive.
//
// Two filters in one chain (FFmpeg's "frei0r=...,frei0r=...", two filters on one MLT clip)
// see the same times: an instance whose first time a group has drawn lately belongs to
// another chain stage and gets a group of its own.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>

namespace fxbridge {

class EffectGroups {
public:
    using Member = const void*;

    // The group `member` draws with: chosen on its first frame, kept until it leaves.
    int groupOf(Member member, int width, int height, double time);
    // Records a time the group's effect has drawn.
    void drew(int group, double time);
    // The member is gone; returns its group when that has no member left.
    std::optional<int> leave(Member member);

    std::size_t groupCount() const { return groups_.size(); }
    // The members a group has now (0 for a group that is gone).
    int members(int group) const;

private:
    struct Group {
        int width = 0, height = 0;
        int members = 0;
        std::deque<double> recentTimes;  // newest last
    };
    static bool hasDrawn(const Group& group, double time);

    std::map<int, Group> groups_;
    std::map<Member, int> memberGroups_;
    int nextGroup_ = 0;
};

}  // namespace fxbridge
