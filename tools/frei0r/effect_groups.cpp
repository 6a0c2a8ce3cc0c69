#include "frei0r/effect_groups.h"

#include <algorithm>
#include <cmath>

namespace fxbridge {
namespace {

// Enough to span the frames in flight on every render thread of a host.
constexpr std::size_t kRecentClaims = 64;
// Times closer than this are the same frame.
constexpr double kSameTime = 1e-6;
// Render threads work on neighbouring frames: times of one filter's instances lie within
// a group's reach of each other, and a member whose own time moves further has sought. The
// reach is never below this, and grows with the group's render threads (reach()).
constexpr double kNear = 1.0;
// Each render thread holds a frame, so a member's next frame comes about one frame interval
// per member after its last; this many times that allows for threads that fall behind.
constexpr double kReachPerMember = 2.0;

bool sameTime(double a, double b) { return std::fabs(a - b) < kSameTime; }

}  // namespace

int EffectGroups::rankOnThread(const Frame& frame) {
    ThreadFrame& latest = threads_[frame.thread];
    if (latest.called.empty() || !sameTime(latest.time, frame.time)) {
        latest.time = frame.time;
        latest.called = {frame.member};
        return 0;
    }
    const auto found = std::find(latest.called.begin(), latest.called.end(), frame.member);
    if (found != latest.called.end()) return static_cast<int>(found - latest.called.begin());
    latest.called.push_back(frame.member);
    return static_cast<int>(latest.called.size()) - 1;
}

bool EffectGroups::claimedByOther(const Group& group, Member member, double time) const {
    return std::any_of(group.claims.begin(), group.claims.end(),
                       [&](const Claim& c) { return c.member != member && sameTime(c.time, time); });
}

double EffectGroups::latestTime(const Group& group) {
    double latest = group.claims.front().time;
    for (const Claim& c : group.claims) latest = std::max(latest, c.time);
    return latest;
}

double EffectGroups::frameInterval(const Group& group) {
    std::vector<double> times;
    for (const Claim& c : group.claims) times.push_back(c.time);
    std::sort(times.begin(), times.end());
    double interval = 0;
    for (std::size_t i = 1; i < times.size(); ++i) {
        const double gap = times[i] - times[i - 1];
        if (gap >= kSameTime && (interval == 0 || gap < interval)) interval = gap;
    }
    return interval;
}

double EffectGroups::reach(const Group& group) {
    const double members = static_cast<double>(group.members.size());
    return std::max(kNear, kReachPerMember * members * frameInterval(group));
}

bool EffectGroups::fits(const Group& group, const Frame& frame) const {
    if (!frame.mayShare || !group.mayShare) return false;
    if (group.width != frame.width || group.height != frame.height || group.claims.empty()) return false;
    if (std::fabs(frame.time - group.claims.back().time) > reach(group)) return false;
    const bool threadTaken = std::any_of(group.members.begin(), group.members.end(), [&](Member m) {
        return m != frame.member && members_.at(m).thread == frame.thread;
    });
    return !threadTaken && !claimedByOther(group, frame.member, frame.time);
}

// The group that fits best: the nearest latest time, then the same place in its thread's
// calls; -1 for none. `current` is never chosen.
int EffectGroups::choose(const Frame& frame, int rank, int current) const {
    int best = -1;
    double bestDistance = 0;
    bool bestRank = false;
    for (const auto& [id, group] : groups_) {
        if (id == current || !fits(group, frame)) continue;
        const double distance = std::fabs(frame.time - group.claims.back().time);
        const bool rankMatches = group.rank == rank;
        const bool better = best < 0 || distance < bestDistance - kSameTime ||
                            (distance <= bestDistance + kSameTime && rankMatches && !bestRank);
        if (!better) continue;
        best = id;
        bestDistance = distance;
        bestRank = rankMatches;
    }
    return best;
}

void EffectGroups::join(Member member, int group) {
    groups_[group].members.push_back(member);
    members_[member].group = group;
}

std::optional<int> EffectGroups::depart(Member member) {
    const int id = members_.at(member).group;
    Group& group = groups_.at(id);
    group.members.erase(std::remove(group.members.begin(), group.members.end(), member), group.members.end());
    members_.at(member).group = -1;
    if (!group.members.empty()) return std::nullopt;
    groups_.erase(id);
    return id;
}

EffectGroups::Assignment EffectGroups::assign(const Frame& frame) {
    const int rank = rankOnThread(frame);
    Assignment result;
    const auto known = members_.find(frame.member);
    if (known == members_.end()) {
        int chosen = choose(frame, rank, -1);
        if (chosen < 0) {
            chosen = nextGroup_++;
            groups_[chosen] = Group{frame.width, frame.height, {}, {}, rank, frame.mayShare};
        }
        members_[frame.member] = MemberState{-1, frame.thread, frame.time, false};
        join(frame.member, chosen);
    } else {
        MemberState& state = known->second;
        state.thread = frame.thread;
        state.idle = false;
        const Group& group = groups_.at(state.group);
        const bool shared = group.members.size() > 1;
        const double span = reach(group);
        const bool sought = std::fabs(frame.time - state.lastTime) > span;
        // Past a clip's end MLT's render threads all pass its last time again: the group's
        // latest time, passed again, is the same frame, not another filter's.
        const bool clash = shared && claimedByOther(group, frame.member, frame.time) &&
                           !sameTime(frame.time, latestTime(group));
        const bool apart = shared && std::fabs(frame.time - group.claims.back().time) > span;
        if (sought || clash || apart) {
            const int other = choose(frame, rank, state.group);
            if (other >= 0 || shared) {
                result.emptied = depart(frame.member);
                int next = other;
                if (next < 0) {
                    next = nextGroup_++;
                    groups_[next] = Group{frame.width, frame.height, {}, {}, rank, frame.mayShare};
                }
                join(frame.member, next);
            }
        }
    }
    MemberState& state = members_.at(frame.member);
    state.lastTime = frame.time;
    std::deque<Claim>& claims = groups_.at(state.group).claims;
    claims.push_back({frame.time, frame.member});
    if (claims.size() > kRecentClaims) claims.pop_front();
    result.group = state.group;
    return result;
}

std::optional<int> EffectGroups::leave(Member member) {
    if (!members_.count(member)) return std::nullopt;
    const std::optional<int> emptied = depart(member);
    members_.erase(member);
    // Its address may come back as another instance's.
    for (auto& [thread, latest] : threads_)
        latest.called.erase(std::remove(latest.called.begin(), latest.called.end(), member), latest.called.end());
    return emptied;
}

int EffectGroups::members(int group) const {
    const auto found = groups_.find(group);
    return found == groups_.end() ? 0 : static_cast<int>(found->second.members.size());
}

int EffectGroups::activeMembers(int group) const {
    const auto found = groups_.find(group);
    if (found == groups_.end()) return 0;
    return static_cast<int>(std::count_if(found->second.members.begin(), found->second.members.end(),
                                          [this](Member m) { return !members_.at(m).idle; }));
}

std::vector<EffectGroups::Member> EffectGroups::membersOf(int group) const {
    const auto found = groups_.find(group);
    return found == groups_.end() ? std::vector<Member>{} : found->second.members;
}

void EffectGroups::markIdle(int group, const std::vector<Member>& waitedFor) {
    for (Member m : waitedFor) {
        const auto found = members_.find(m);
        if (found != members_.end() && found->second.group == group) found->second.idle = true;
    }
}

}  // namespace fxbridge
