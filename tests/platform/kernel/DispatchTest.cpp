// The thread pool: every index once, nesting, exceptions, forced worker counts.
#include "platform/kernel/Dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/kernel/MainQueue.h"
#include "platform/kernel/testing/DispatchTesting.h"

namespace {

class DispatchTest : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override { Kernel::Dispatch::testing::SetWorkerCount(GetParam()); }
    void TearDown() override { Kernel::Dispatch::testing::SetWorkerCount(std::thread::hardware_concurrency() - 1); }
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
