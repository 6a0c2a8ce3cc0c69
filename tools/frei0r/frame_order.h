// The order in which frames reach a shared effect instance. MLT's render threads each hand
// their frame over in turn, and a thread that is quicker upstream may arrive with a later
// frame first (seen: 0.1 s before 0.0667 s at 30 fps). An effect that analyses motion
// needs its frames in time order, so a frame for a group with several members waits until
// every member has handed a frame over, or for a short time when one does not, and the
// earliest waiting frame is drawn first. The render threads start at about the same
// moment, each making its instance at its first frame, so a group's first frame waits the
// same short time for the others to join; after that a group with one member draws at once.
// A member that made the others wait the whole time is not waited for again until it hands
// a frame over (EffectGroups::markIdle).
#pragma once

#include <chrono>
#include <map>
#include <vector>

namespace fxbridge {

class FrameOrder {
public:
    using Clock = std::chrono::steady_clock;
    // How long the earliest frame waits for the members that have not handed one over, and
    // a group's first frame for instances that start with it.
    static constexpr std::chrono::milliseconds kPatience{250};

    struct Ticket {
        int group = 0;
        double time = 0;
        Clock::time_point arrived;
        const void* member = nullptr;  // the frei0r instance that handed the frame over
    };

    // Not thread-safe: the caller holds one lock around every call.
    void enter(const Ticket* ticket);
    // Whether `ticket` may draw now, its group having `members` members.
    bool mayDraw(const Ticket* ticket, int members, Clock::time_point now) const;
    // When mayDraw may turn true without anything else happening.
    Clock::time_point deadline(const Ticket* ticket) const;
    // The ticket draws: it leaves the queue and its group is busy until finished().
    void drawing(const Ticket* ticket);
    void finished(int group);
    // The members whose frames wait in the group's queue.
    std::vector<const void*> waitingMembers(int group) const;
    // The group is gone.
    void forget(int group) { queues_.erase(group); }

private:
    struct Queue {
        bool busy = false;
        bool drawn = false;             // a frame of the group has drawn
        Clock::time_point firstArrival;  // of the group's first frame
        std::vector<const Ticket*> waiting;
    };
    std::map<int, Queue> queues_;
};

}  // namespace fxbridge
