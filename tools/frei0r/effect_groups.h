// Which effect instance each frei0r instance draws with.
//
// MLT renders in parallel when its consumer's real_time is other than -1 or 1: each render
// thread gets its own frei0r instance of a filter and the frames are dealt out between
// them, so an instance alone would see every other frame, and its motion analysis and
// embers would differ from its neighbour's on alternate frames. Such instances share one
// effect instance, which is given the frames in time order (FrameOrder).
//
// Instances of different filters (clips one after another, tracks, filters in one chain,
// GStreamer tee branches or separate sources) must never share. Only instances of a host
// that splits filters over render threads may share (MLT; in any other, two elements fed by
// sources whose times interleave would look like one split filter), and only on evidence of
// one filter split across render threads: the same size, each instance on a render thread
// of its own, and times that interleave: close to the group's latest (within a second, or
// twice its frame interval per member with many render threads), and never a time
// another member has passed. A member leaves its group as soon as that evidence breaks
// (it passes a time another member passed, or a time far from the group's), and a member
// that seeks looks again. The group's latest time passed again is no such break: past a
// clip's end every render thread passes the clip's last time again.
// Where two groups fit equally well (two filters whose clips start together), the order in
// which a render thread calls its instances within one frame tells them apart.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace fxbridge {

class EffectGroups {
public:
    using Member = const void*;
    using Thread = std::thread::id;

    struct Frame {
        Member member = nullptr;
        Thread thread;
        int width = 0, height = 0;
        double time = 0;
        bool mayShare = false;  // its host splits filters over render threads
    };
    struct Assignment {
        int group = 0;
        std::optional<int> emptied;  // a group the move left without members: its effect goes
    };

    // The group `frame` draws with, its time claimed there; chooses or changes the
    // member's group as the rules above say.
    Assignment assign(const Frame& frame);
    // The member is gone; returns its group when that has no member left.
    std::optional<int> leave(Member member);

    std::size_t groupCount() const { return groups_.size(); }
    // The members a group has now (0 for a group that is gone).
    int members(int group) const;
    // Members that keep a group's frames waiting: all but those marked idle.
    int activeMembers(int group) const;
    // The group drew without waiting for these members any longer: they count again on
    // their next frame.
    void markIdle(int group, const std::vector<Member>& waitedFor);
    std::vector<Member> membersOf(int group) const;

private:
    struct Claim {
        double time;
        Member member;
    };
    struct Group {
        int width = 0, height = 0;
        std::vector<Member> members;
        std::deque<Claim> claims;  // the latest times given to the group, newest last
        int rank = 0;              // its founder's place among its thread's calls in a frame
        bool mayShare = false;     // its founder's host splits filters over render threads
    };
    struct MemberState {
        int group = -1;
        Thread thread;
        double lastTime = 0;
        bool idle = false;
    };
    // The instances a render thread has called with its latest time, in call order.
    struct ThreadFrame {
        double time = 0;
        std::vector<Member> called;
    };

    int rankOnThread(const Frame& frame);
    bool fits(const Group& group, const Frame& frame) const;
    bool claimedByOther(const Group& group, Member member, double time) const;
    static double latestTime(const Group& group);  // of its recent claims; it has one
    // The smallest step between the distinct times of its recent claims; 0 for one time.
    static double frameInterval(const Group& group);
    // How far apart its members' times may lie and still be neighbouring frames.
    static double reach(const Group& group);
    int choose(const Frame& frame, int rank, int current) const;
    void join(Member member, int group);
    std::optional<int> depart(Member member);

    std::map<int, Group> groups_;
    std::map<Member, MemberState> members_;
    std::map<Thread, ThreadFrame> threads_;
    int nextGroup_ = 0;
};

}  // namespace fxbridge
