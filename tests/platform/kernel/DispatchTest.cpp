// The thread pool: every index once, nesting, exceptions, forced worker counts, threads started on demand.
#include "platform/kernel/Dispatch.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/kernel/MainQueue.h"
#include "platform/kernel/testing/DispatchTesting.h"
#include "platform/kernel/testing/TraceCapture.h"

namespace {

class DispatchTest : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override { Kernel::Dispatch::testing::SetWorkerCount(GetParam()); }
    void TearDown() override { Kernel::Dispatch::testing::ResetPool(); }
};

TEST_P(DispatchTest, EveryIndexRunsExactlyOnce)
{
    EXPECT_EQ(Kernel::Dispatch::WorkerCount(), GetParam());
    constexpr std::size_t kCount = 10000;
    std::vector<std::atomic<int>> hits(kCount);
    std::mutex lock;
    std::set<std::thread::id> threads;
    Kernel::Dispatch::DispatchParallelFor(kCount, [&](std::size_t i) {
        hits[i].fetch_add(1);
        std::lock_guard<std::mutex> hold(lock);
        threads.insert(std::this_thread::get_id());
    });
    for (std::size_t i = 0; i < kCount; ++i) ASSERT_EQ(hits[i].load(), 1) << i;
    EXPECT_LE(threads.size(), GetParam() + 1);
}

TEST_P(DispatchTest, NestedLoopsDoNotDeadlock)
{
    std::atomic<int> inner{0};
    Kernel::Dispatch::DispatchParallelFor(16, [&](std::size_t) {
        Kernel::Dispatch::DispatchParallelFor(64, [&](std::size_t) { inner.fetch_add(1); });
    });
    EXPECT_EQ(inner.load(), 16 * 64);
}

TEST_P(DispatchTest, FirstExceptionReachesCallerAfterAllIndicesRan)
{
    std::atomic<int> ran{0};
    auto body = [&](std::size_t i) {
        ran.fetch_add(1);
        if (i % 10 == 3) throw std::runtime_error("index failed");
    };
    EXPECT_THROW(Kernel::Dispatch::DispatchParallelFor(100, body), std::runtime_error);
    EXPECT_EQ(ran.load(), 100);
}

TEST_P(DispatchTest, RawFunctionFormTakesSchedulingHints)
{
    std::vector<int> out(300, 0);
    auto fill = [](void* data, std::size_t i) { (*static_cast<std::vector<int>*>(data))[i] = int(i) * 2; };
    Kernel::Dispatch::DispatchParallelFor(fill, out.size(), &out, 21, 2, 0);
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], int(i) * 2);
}

INSTANTIATE_TEST_SUITE_P(Workers, DispatchTest, ::testing::Values(0u, 1u, 3u, 7u));

namespace Pool = Kernel::Dispatch::testing;

// Runs loops of `counts` indices one after another; every index must run once.
void RunLoops(const std::vector<std::size_t>& counts)
{
    for (const std::size_t count : counts) {
        std::vector<std::atomic<int>> hits(count);
        Kernel::Dispatch::DispatchParallelFor(count, [&](std::size_t i) { hits[i].fetch_add(1); });
        for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(hits[i].load(), 1) << count << " indices, index " << i;
    }
}

TEST(DispatchPool, StartsThreadsOnlyForIndicesThatWaitBeyondTheCallers)
{
    struct Case {
        std::size_t limit;
        std::vector<std::size_t> loops;
        std::size_t started;
    };
    // A worker counts as idle from its start until it claims an index, and again
    // before its loop returns: the count follows the loops, however the threads
    // were scheduled (also pinned to one processor).
    const Case cases[] = {
        {3, {}, 0},        // asking the limit starts nothing
        {3, {0, 1}, 0},    // nothing to do, or one index for the caller
        {7, {2}, 1},       // one index waits: one worker
        {3, {3}, 2},
        {3, {3, 100}, 3},  // a larger loop adds what the idle ones cannot take, up to the limit
        {0, {100}, 0},
        {4, std::vector<std::size_t>(100, 2), 1},  // back-to-back loops reuse the one worker
        {4, {100, 2, 3, 2}, 4},
    };
    for (const Case& c : cases) {
        Pool::SetWorkerCount(c.limit);
        EXPECT_EQ(Kernel::Dispatch::WorkerCount(), c.limit);
        RunLoops(c.loops);
        EXPECT_EQ(Pool::StartedWorkers(), c.started) << "limit " << c.limit << ", " << c.loops.size() << " loops";
    }
    Pool::ResetPool();
}

TEST(DispatchPool, LimitFollowsTheProcessorsThisProcessMayRunOn)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 3) GTEST_SKIP() << "needs three processors";
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &all)) CPU_SET(cpu, &two), ++taken;
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    Pool::ResetPool();
    const std::size_t pinned = Kernel::Dispatch::WorkerCount();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(pinned, 1u);
    Pool::ResetPool();
    EXPECT_EQ(Kernel::Dispatch::WorkerCount(), std::size_t(CPU_COUNT(&all)) - 1);
}

// A thread the system refuses leaves its share to the threads there are: every
// index still runs once and an index's exception still reaches the caller; the
// refusal is traced, and a later loop starts the workers it needs.
TEST(DispatchPool, RefusedThreadStartsLeaveTheWorkToTheCaller)
{
    Pool::SetWorkerCount(3);
    Pool::FailWorkerStarts(1);
    {
        Kernel::testing::TraceCapture trace;
        RunLoops({1000});
        EXPECT_EQ(Pool::StartedWorkers(), 0u);
        EXPECT_NE(trace.Text().find("could not start a worker thread"), std::string::npos) << trace.Text();
    }
    Pool::FailWorkerStarts(1);
    std::atomic<int> ran{0};
    auto body = [&](std::size_t i) {
        ran.fetch_add(1);
        if (i == 7) throw std::runtime_error("index failed");
    };
    {
        Kernel::testing::TraceCapture quiet;
        EXPECT_THROW(Kernel::Dispatch::DispatchParallelFor(100, body), std::runtime_error);
    }
    EXPECT_EQ(ran.load(), 100);
    RunLoops({1000});
    EXPECT_EQ(Pool::StartedWorkers(), 3u);
    Pool::ResetPool();
}

TEST(MainQueue, RunsPostedTasksInOrderAndHonoursCancel)
{
    Kernel::MainQueue& queue = Kernel::MainQueue::Instance();
    queue.Clear();
    std::vector<int> order;
    int owner = 0;
    Kernel::Dispatch::DispatchOnMainThread([&] { order.push_back(1); });
    queue.Post([&] { order.push_back(99); }, &owner);
    std::thread([&] { Kernel::Dispatch::DispatchOnMainThread([&] { order.push_back(2); }); }).join();
    const auto cancelled = queue.Post([&] { order.push_back(98); });
    EXPECT_TRUE(queue.Cancel(cancelled));
    EXPECT_EQ(queue.CancelOwner(&owner), 1u);
    queue.Post([&] { order.push_back(4); }, nullptr, std::chrono::hours(1));
    EXPECT_EQ(queue.RunUntilIdle(), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.PendingCount(), 1u);  // the delayed one is not due yet
    queue.Clear();
}

}  // namespace
