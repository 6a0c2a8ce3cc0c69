#include "frei0r/frame_order.h"

#include <algorithm>

namespace fxbridge {

void FrameOrder::enter(const Ticket* ticket) { queues_[ticket->group].waiting.push_back(ticket); }

bool FrameOrder::mayDraw(const Ticket* ticket, int members, Clock::time_point now) const {
    const auto found = queues_.find(ticket->group);
    if (found == queues_.end()) return false;
    const Queue& queue = found->second;
    if (queue.busy) return false;
    const auto earliest = std::min_element(queue.waiting.begin(), queue.waiting.end(),
                                           [](const Ticket* a, const Ticket* b) { return a->time < b->time; });
    if (earliest == queue.waiting.end() || *earliest != ticket) return false;
    return static_cast<int>(queue.waiting.size()) >= members || now >= deadline(ticket);
}

void FrameOrder::drawing(const Ticket* ticket) {
    Queue& queue = queues_[ticket->group];
    queue.waiting.erase(std::remove(queue.waiting.begin(), queue.waiting.end(), ticket), queue.waiting.end());
    queue.busy = true;
}

void FrameOrder::finished(int group) {
    Queue& queue = queues_[group];
    queue.busy = false;
    if (queue.waiting.empty()) queues_.erase(group);
}

}  // namespace fxbridge
