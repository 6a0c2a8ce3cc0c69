// Which effect instance a frei0r instance draws with, and in which order a shared one gets
// its frames: the render threads of one MLT filter share; other filters (clips, tracks,
// chain stages, tee branches) never do.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "frei0r/effect_groups.h"
#include "frei0r/frame_order.h"
#include "frei0r/gl_thread.h"

namespace {

using fxbridge::EffectGroups;
using fxbridge::FrameOrder;

// As many render threads as a machine with many cores gives MLT.
constexpr int kHostThreads = 32;
// Distinct host threads: threads that live, waiting, as long as the test program.
std::thread::id hostThread(int k) {
    static const std::vector<std::thread::id> ids = [] {
        static std::promise<void> never;
        static const std::shared_future<void> forever = never.get_future().share();
        std::vector<std::thread::id> made;
        for (int i = 0; i < kHostThreads; ++i) {
            std::thread t([] { forever.wait(); });
            made.push_back(t.get_id());
            t.detach();
        }
        return made;
    }();
    return ids[static_cast<std::size_t>(k)];
}

struct Frame {
    int member;  // index into the members below
    int thread;  // the host thread that calls
    double time;
    int group;  // expected
};
constexpr double kFps = 25;
// Frames n..n+count-1 of one filter on `threads` render threads taking turns, member k on
// thread k; `first` is the filter's first frame on the timeline (its time 0).
std::vector<Frame> dealt(int firstMember, int threads, int from, int count, int first, int group,
                         double fps = kFps) {
    std::vector<Frame> frames;
    for (int n = from; n < from + count; ++n)
        frames.push_back({firstMember + n % threads, n % threads, (n - first) / fps, group});
    return frames;
}
std::vector<Frame> joined(std::vector<std::vector<Frame>> parts) {
    std::vector<Frame> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Every member at 64x36 unless a size is given.
struct Case {
    const char* name;
    int members;
    std::vector<Frame> frames;
    std::vector<std::pair<int, int>> sizes = {};
};

// Instances of MLT, the host that splits a filter over render threads.
constexpr bool kMlt = true;

// `mayShare` false: a host that never splits filters, where each member keeps a group of its
// own, numbered in the order the members first come, whatever the frames' groups say.
void expectGroups(const Case& c, bool mayShare = kMlt) {
    SCOPED_TRACE(c.name);
    EffectGroups groups;
    std::vector<int> members(static_cast<std::size_t>(c.members));
    std::vector<int> firstSeen;
    for (const Frame& f : c.frames) {
        const auto [w, h] = c.sizes.empty() ? std::make_pair(64, 36) : c.sizes[f.member];
        const EffectGroups::Assignment a =
            groups.assign({&members[f.member], hostThread(f.thread), w, h, f.time, mayShare});
        auto seen = std::find(firstSeen.begin(), firstSeen.end(), f.member);
        if (seen == firstSeen.end()) seen = firstSeen.insert(firstSeen.end(), f.member);
        const int expected = mayShare ? f.group : static_cast<int>(seen - firstSeen.begin());
        EXPECT_EQ(a.group, expected) << "member " << f.member << " on thread " << f.thread << " at " << f.time;
    }
}

const Case kSplitFilters[] = {
        {"two render threads deal the frames out", 2,
         {{0, 0, 0.0, 0}, {1, 1, 1 / kFps, 0}, {1, 1, 3 / kFps, 0}, {0, 0, 2 / kFps, 0}}},
        {"three, one arriving first with a later frame", 3,
         {{1, 1, 1 / kFps, 0}, {0, 0, 0.0, 0}, {2, 2, 2 / kFps, 0}, {0, 0, 3 / kFps, 0}}},
        {"a filter twice in one chain under two render threads", 4,
         {{0, 0, 0.0, 0}, {1, 0, 0.0, 1}, {2, 1, 1 / kFps, 0}, {3, 1, 1 / kFps, 1}, {0, 0, 2 / kFps, 0},
          {1, 0, 2 / kFps, 1}}},
        {"two tracks whose clips start together: the second thread's calls come in the first's order", 4,
         {{0, 0, 0.0, 0}, {1, 0, 0.0, 1}, {2, 1, 1 / kFps, 0}, {3, 1, 1 / kFps, 1}}},
        {"a seek: the members meet again in one group", 2,
         joined({dealt(0, 2, 0, 6, 0, 0), {{0, 0, 10.0, 1}, {1, 1, 10.04, 1}, {0, 0, 10.08, 1}, {1, 1, 10.12, 1}}})},
        // Past the clip's end every render thread passes the clip's last time again, and one
        // may do so before the thread whose frame it is.
        {"the last time again on every thread past the clip's end", 4,
         joined({dealt(0, 4, 0, 8, 0, 0),
                 {{0, 0, 7 / kFps, 0}, {1, 1, 7 / kFps, 0}, {3, 3, 7 / kFps, 0}, {2, 2, 7 / kFps, 0}}})},
        {"the last time again before its own thread's frame", 4,
         joined({dealt(0, 4, 0, 6, 0, 0), {{3, 3, 6 / kFps, 0}, {2, 2, 6 / kFps, 0}, {0, 0, 6 / kFps, 0}}})},
};

TEST(Frei0rEffectGroups, RenderThreadsOfOneFilterShare) {
    for (const Case& c : kSplitFilters) expectGroups(c);
}

// GStreamer's elements fed by two sources whose times interleave (two cameras, a
// timestamp-offset) call exactly as one filter split over render threads: a host that never
// splits filters never shares, whatever its times.
// However many render threads: a member's own frames lie one frame interval per render
// thread apart, more than a second with 32 threads at 30 fps or 26 at 25 fps.
std::vector<Frame> manyThreads(int threads, int count, double fps) { return dealt(0, threads, 0, count, 0, 0, fps); }
// Each round of frames reaches the filter from the last thread to the first.
std::vector<Frame> roundsReversed(int threads, int rounds, double fps) {
    std::vector<Frame> frames;
    for (int r = 0; r < rounds; ++r)
        for (int k = threads - 1; k >= 0; --k) frames.push_back({k, k, (r * threads + k) / fps, 0});
    return frames;
}
// Thread 0 is slow: it takes one frame while each other thread takes two.
std::vector<Frame> oneSlowThread(int threads, int rounds, double fps) {
    std::vector<Frame> frames = {{0, 0, 0.0, 0}};
    int n = 1;
    for (int r = 0; r < rounds; ++r) {
        for (int turn = 0; turn < 2; ++turn)
            for (int k = 1; k < threads; ++k) frames.push_back({k, k, n++ / fps, 0});
        frames.push_back({0, 0, n++ / fps, 0});
    }
    return frames;
}

TEST(Frei0rEffectGroups, AnyNumberOfRenderThreadsAtAnyFrameRateShare) {
    const Case cases[] = {
        {"32 render threads at 30 fps", 32, manyThreads(32, 96, 30)},
        {"26 render threads at 25 fps", 26, manyThreads(26, 78, 25)},
        {"28 render threads at 25 fps", 28, manyThreads(28, 84, 25)},
        {"two render threads at 1 fps", 2, manyThreads(2, 8, 1)},
        {"32 render threads, each round's frames last to first", 32, roundsReversed(32, 3, 30)},
        {"32 render threads, one taking half the frames of the others", 32, oneSlowThread(32, 2, 30)},
    };
    for (const Case& c : cases) expectGroups(c);
}

TEST(Frei0rEffectGroups, InstancesOfOtherHostsNeverShare) {
    for (const Case& c : kSplitFilters) expectGroups(c, false);
    const Case interleaved{"two sources, one offset by half a frame", 2,
                           {{0, 0, 0.0, 0}, {1, 1, 0.5 / kFps, 1}, {0, 0, 1 / kFps, 0}, {1, 1, 1.5 / kFps, 1}}};
    expectGroups(interleaved, false);
}

TEST(Frei0rEffectGroups, DifferentFiltersNeverShare) {
    const Case cases[] = {
        {"two filters in one chain on one thread see the same times", 2,
         {{0, 0, 0.0, 0}, {1, 0, 0.0, 1}, {0, 0, 1 / kFps, 0}, {1, 0, 1 / kFps, 1}}},
        {"other sizes never share", 2, {{0, 0, 0.0, 0}, {1, 1, 1 / kFps, 1}}, {{64, 36}, {100, 74}}},
        {"a tee's branches on two threads pass the same times", 2,
         {{0, 0, 0.0, 0}, {1, 1, 0.0, 1}, {1, 1, 1 / kFps, 1}, {0, 0, 1 / kFps, 0}}},
        {"a tee branch that starts a frame late", 2,
         {{0, 0, 0.0, 0}, {0, 0, 1 / kFps, 0}, {1, 1, 0.0, 1}, {1, 1, 1 / kFps, 1}}},
        // Clip A's filter on two render threads for 100 frames, then clip B's from its time 0.
        {"clips one after another in a playlist", 4,
         joined({dealt(0, 2, 0, 100, 0, 0), dealt(2, 2, 100, 4, 100, 1)})},
        // Clip B on a second track from frame 80, while clip A goes on.
        {"a clip on a second track starting later", 4,
         joined({dealt(0, 2, 0, 80, 0, 0),
                 {{0, 0, 80 / kFps, 0}, {2, 0, 0.0, 1}, {1, 1, 81 / kFps, 0}, {3, 1, 1 / kFps, 1}}})},
        // Clip A is shorter than its 32 render threads' frames in flight: only the threads,
        // each holding one of clip A's instances already, tell clip B's apart.
        {"clips one after another under 32 render threads", 64,
         joined({dealt(0, 32, 0, 40, 0, 0, 30), dealt(32, 32, 40, 40, 40, 1, 30)})},
        {"a clip on a second track a frame later, three threads", 6,
         {{0, 0, 0.0, 0}, {1, 1, 1 / kFps, 0}, {4, 1, 0.0, 1}, {2, 2, 2 / kFps, 0}, {5, 2, 1 / kFps, 1},
          {3, 0, 2 / kFps, 1}}},
    };
    for (const Case& c : cases) expectGroups(c);
}

TEST(Frei0rEffectGroups, SharingEndsWhenItsEvidenceBreaks) {
    const Case cases[] = {
        {"a member passes a time another member passed", 2,
         {{0, 0, 0.0, 0}, {1, 1, 1 / kFps, 0}, {1, 1, 2 / kFps, 0}, {0, 0, 1 / kFps, 1}}},
        {"a member's times move far from the group's", 2,
         {{0, 0, 0.0, 0}, {1, 1, 1 / kFps, 0}, {0, 0, 2 / kFps, 0}, {1, 1, 5.0, 1}, {0, 0, 3 / kFps, 0}}},
        {"a seek under 32 render threads: the members meet again in one group", 32,
         joined({dealt(0, 32, 0, 64, 0, 0, 30), dealt(0, 32, 300, 64, 0, 1, 30)})},
        {"a member's times move far from the group's under 32 render threads", 32,
         joined({dealt(0, 32, 0, 64, 0, 0, 30), {{0, 0, 30.0, 1}}, dealt(0, 32, 65, 31, 0, 0, 30),
                 {{0, 0, 96 / 30.0, 0}}})},
        {"alone, a member that seeks keeps its effect", 1, {{0, 0, 0.0, 0}, {0, 0, 30.0, 0}, {0, 0, 2.0, 0}}},
    };
    for (const Case& c : cases) expectGroups(c);
}

TEST(Frei0rEffectGroups, TheLastMemberToLeaveEmptiesTheGroup) {
    EffectGroups groups;
    int a = 0, b = 0;
    const int group = groups.assign({&a, hostThread(0), 8, 8, 0.0, kMlt}).group;
    EXPECT_EQ(groups.assign({&b, hostThread(1), 8, 8, 0.5, kMlt}).group, group);
    EXPECT_EQ(groups.members(group), 2);
    EXPECT_FALSE(groups.leave(&a));
    EXPECT_EQ(groups.leave(&b), group);
    EXPECT_FALSE(groups.leave(&b));  // gone already
    EXPECT_EQ(groups.groupCount(), 0u);
    EXPECT_EQ(groups.members(group), 0);
}

TEST(Frei0rEffectGroups, AMoveThatEmptiesAGroupSaysSo) {
    EffectGroups groups;
    int a = 0, b = 0;
    groups.assign({&a, hostThread(0), 8, 8, 0.0, kMlt});
    groups.assign({&b, hostThread(1), 8, 8, 0.04, kMlt});
    const int sought = groups.assign({&a, hostThread(0), 8, 8, 10.0, kMlt}).group;
    const EffectGroups::Assignment follows = groups.assign({&b, hostThread(1), 8, 8, 10.04, kMlt});
    EXPECT_EQ(follows.group, sought);
    EXPECT_EQ(follows.emptied, 0);
}

TEST(Frei0rEffectGroups, AMemberThatKeptOthersWaitingIsNotWaitedForUntilItsNextFrame) {
    EffectGroups groups;
    int a = 0, b = 0;
    const int group = groups.assign({&a, hostThread(0), 8, 8, 0.0, kMlt}).group;
    groups.assign({&b, hostThread(1), 8, 8, 0.04, kMlt});
    EXPECT_EQ(groups.activeMembers(group), 2);
    groups.markIdle(group, {&b});
    EXPECT_EQ(groups.activeMembers(group), 1);
    EXPECT_EQ(groups.members(group), 2);
    groups.assign({&b, hostThread(1), 8, 8, 0.12, kMlt});
    EXPECT_EQ(groups.activeMembers(group), 2);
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
