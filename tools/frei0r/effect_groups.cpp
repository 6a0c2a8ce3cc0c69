#include "frei0r/effect_groups.h"

#include <algorithm>
#include <cmath>

namespace fxbridge {
namespace {

// Enough to span the frames in flight on every render thread of a host.
constexpr std::size_t kRecentTimes = 64;
// Times closer than this are the same frame.
constexpr double kSameTime = 1e-6;

}  // namespace

bool EffectGroups::hasDrawn(const Group& group, double time) {
    return std::any_of(group.recentTimes.begin(), group.recentTimes.end(),
                       [time](double t) { return std::fabs(t - time) < kSameTime; });
}

int EffectGroups::groupOf(Member member, int width, int height, double time) {
    if (const auto known = memberGroups_.find(member); known != memberGroups_.end()) return known->second;
    int chosen = -1;
    for (const auto& [id, group] : groups_)
        if (group.width == width && group.height == height && !hasDrawn(group, time)) {
            chosen = id;
            break;
        }
    if (chosen < 0) {
        chosen = nextGroup_++;
        groups_[chosen] = Group{width, height, 0, {}};
    }
    ++groups_[chosen].members;
    memberGroups_[member] = chosen;
    return chosen;
}

int EffectGroups::members(int group) const {
    const auto found = groups_.find(group);
    return found == groups_.end() ? 0 : found->second.members;
}

void EffectGroups::drew(int group, double time) {
    const auto found = groups_.find(group);
    if (found == groups_.end()) return;
    std::deque<double>& times = found->second.recentTimes;
    times.push_back(time);
    if (times.size() > kRecentTimes) times.pop_front();
}

std::optional<int> EffectGroups::leave(Member member) {
    const auto found = memberGroups_.find(member);
    if (found == memberGroups_.end()) return std::nullopt;
    const int id = found->second;
    memberGroups_.erase(found);
    if (--groups_[id].members > 0) return std::nullopt;
    groups_.erase(id);
    return id;
}

}  // namespace fxbridge
