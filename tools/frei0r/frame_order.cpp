#include "frei0r/frame_order.h"

#include <algorithm>

namespace fxbridge {

void FrameOrder::enter(const Ticket* ticket) {
    Queue& queue = queues_[ticket->group];
    if (!queue.drawn && queue.waiting.empty() && !queue.busy) queue.firstArrival = ticket->arrived;
    queue.waiting.push_back(ticket);
}

FrameOrder::Clock::time_point FrameOrder::deadline(const Ticket* ticket) const {
    const auto found = queues_.find(ticket->group);
    if (found != queues_.end() && !found->second.drawn) return found->second.firstArrival + kPatience;
    return ticket->arrived + kPatience;
}

bool FrameOrder::mayDraw(const Ticket* ticket, int members, Clock::time_point now) const {
    const auto found = queues_.find(ticket->group);
    if (found == queues_.end()) return false;
    const Queue& queue = found->second;
    if (queue.busy) return false;
    const auto earliest = std::min_element(queue.waiting.begin(), queue.waiting.end(),
                                           [](const Ticket* a, const Ticket* b) { return a->time < b->time; });
    if (earliest == queue.waiting.end() || *earliest != ticket) return false;
    if (!queue.drawn) return now >= deadline(ticket);
    return static_cast<int>(queue.waiting.size()) >= members || now >= deadline(ticket);
}

void FrameOrder::drawing(const Ticket* ticket) {
    Queue& queue = queues_[ticket->group];
    queue.waiting.erase(std::remove(queue.waiting.begin(), queue.waiting.end(), ticket), queue.waiting.end());
    queue.busy = true;
}

std::vector<const void*> FrameOrder::waitingMembers(int group) const {
    std::vector<const void*> members;
    const auto found = queues_.find(group);
    if (found != queues_.end())
        for (const Ticket* t : found->second.waiting) members.push_back(t->member);
    return members;
}

void FrameOrder::finished(int group) {
    Queue& queue = queues_[group];
    queue.busy = false;
    queue.drawn = true;
}

}  // namespace fxbridge
