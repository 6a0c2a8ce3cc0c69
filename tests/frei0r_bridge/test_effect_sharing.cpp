// Which effect instance a frei0r instance draws with, and in which order a shared one gets
// its frames: MLT's render threads share, filters in one chain do not.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "frei0r/effect_groups.h"
#include "frei0r/frame_order.h"
#include "frei0r/gl_thread.h"

namespace {

using fxbridge::EffectGroups;
using fxbridge::FrameOrder;

struct Frame {
    int member;  // index into the members below
    double time;
    int group;   // expected
};

TEST(Frei0rEffectGroups, InstancesShareByFirstFrame) {
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> sizes;  // per member
        std::vector<Frame> frames;
    } cases[] = {
        {"render threads deal the frames out", {{64, 36}, {64, 36}},
         {{0, 0.0, 0}, {1, 1 / 30.0, 0}, {1, 3 / 30.0, 0}, {0, 2 / 30.0, 0}}},
        {"two filters in one chain see the same times", {{64, 36}, {64, 36}},
         {{0, 0.0, 0}, {1, 0.0, 1}, {0, 1 / 30.0, 0}, {1, 1 / 30.0, 1}}},
        {"other sizes never share", {{64, 36}, {100, 74}}, {{0, 0.0, 0}, {1, 1 / 30.0, 1}}},
        {"a chain under render threads", {{64, 36}, {64, 36}, {64, 36}},
         {{0, 0.0, 0}, {1, 0.0, 1}, {2, 1 / 30.0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EffectGroups groups;
        std::vector<int> members(c.sizes.size());
        for (const Frame& f : c.frames) {
            const auto [w, h] = c.sizes[f.member];
            const int group = groups.groupOf(&members[f.member], w, h, f.time);
            EXPECT_EQ(group, f.group) << "member " << f.member << " at " << f.time;
            groups.drew(group, f.time);
        }
    }
}

TEST(Frei0rEffectGroups, TheLastMemberToLeaveEmptiesTheGroup) {
    EffectGroups groups;
    int a = 0, b = 0;
    const int group = groups.groupOf(&a, 8, 8, 0.0);
    EXPECT_EQ(groups.groupOf(&b, 8, 8, 0.5), group);
    EXPECT_EQ(groups.members(group), 2);
    EXPECT_FALSE(groups.leave(&a));
    EXPECT_EQ(groups.leave(&b), group);
    EXPECT_FALSE(groups.leave(&b));  // gone already
    EXPECT_EQ(groups.groupCount(), 0u);
    EXPECT_EQ(groups.members(group), 0);
}

TEST(Frei0rFrameOrder, AGroupsFirstFrameWaitsForTheInstancesThatStartWithIt) {
    FrameOrder order;
    const auto now = FrameOrder::Clock::now();
    const FrameOrder::Ticket later{0, 0.1, now}, earlier{0, 0.0667, now + std::chrono::milliseconds(5)};
    order.enter(&later);
    EXPECT_FALSE(order.mayDraw(&later, 1, now)) << "the other render threads may be starting";
    order.enter(&earlier);
    EXPECT_FALSE(order.mayDraw(&earlier, 2, now + std::chrono::milliseconds(10)));
    const auto gathered = now + FrameOrder::kPatience;
    EXPECT_EQ(order.deadline(&earlier), gathered) << "counted from the group's first frame";
    EXPECT_TRUE(order.mayDraw(&earlier, 2, gathered));
    EXPECT_FALSE(order.mayDraw(&later, 2, gathered)) << "the earliest first";
}

TEST(Frei0rFrameOrder, ThenTheEarliestDrawsOnceEveryMemberHasHandedOneOver) {
    FrameOrder order;
    const auto start = FrameOrder::Clock::now();
    const FrameOrder::Ticket first{0, 0.0, start};
    order.enter(&first);
    order.drawing(&first);
    order.finished(0);

    const auto now = start + std::chrono::seconds(1);
    const FrameOrder::Ticket later{0, 0.1, now}, earlier{0, 0.0667, now};
    order.enter(&later);
    EXPECT_FALSE(order.mayDraw(&later, 2, now)) << "the other render thread has not handed its frame over";
    order.enter(&earlier);
    EXPECT_FALSE(order.mayDraw(&later, 2, now));
    EXPECT_TRUE(order.mayDraw(&earlier, 2, now));
    order.drawing(&earlier);
    EXPECT_FALSE(order.mayDraw(&later, 2, now + FrameOrder::kPatience)) << "one frame at a time";
    order.finished(0);
    EXPECT_FALSE(order.mayDraw(&later, 2, now)) << "waits for the other thread's next frame";
    EXPECT_TRUE(order.mayDraw(&later, 2, now + FrameOrder::kPatience)) << "but not for ever";
    order.drawing(&later);
    order.finished(0);

    const FrameOrder::Ticket alone{0, 0.2, now};
    order.enter(&alone);
    EXPECT_TRUE(order.mayDraw(&alone, 1, now)) << "one member left: no waiting";
}

TEST(Frei0rFrameOrder, OtherGroupsDoNotWaitForEachOther) {
    FrameOrder order;
    const auto now = FrameOrder::Clock::now();
    const FrameOrder::Ticket a{0, 5.0, now}, b{1, 1.0, now};
    order.enter(&a);
    order.enter(&b);
    order.drawing(&a);
    EXPECT_TRUE(order.mayDraw(&b, 1, now + FrameOrder::kPatience)) << "group 0 busy, group 1 draws";
}

TEST(Frei0rGlThread, RunsEachJobOnItsOwnThreadAndHandsBackErrors) {
    fxbridge::GlThread thread;
    std::thread::id first, second;
    thread.run([&] { first = std::this_thread::get_id(); });
    std::thread caller([&] { thread.run([&] { second = std::this_thread::get_id(); }); });
    caller.join();
    EXPECT_EQ(first, second);
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_THROW(thread.run([] { throw std::runtime_error("no context"); }), std::runtime_error);

    std::atomic<int> done{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i) callers.emplace_back([&] { thread.run([&] { ++done; }); });
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(done, 4);
}

}  // namespace
