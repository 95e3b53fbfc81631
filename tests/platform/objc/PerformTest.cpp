// Performs on the main thread, after a delay and on tracked background threads.
#include "platform/kernel/MainQueue.h"
#include "platform/objc/ActionTable.h"
#include "platform/objc/ClassRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

class Counter : public NSObject {
public:
    // Records the argument and whether the call ran on the main thread, one entry per call, so
    // tests can check both order and thread.
    void tick(NSObject* argument) { m_ticks.push_back(argument); m_mainThread.push_back(objc::IsMainThread()); }
    void work()
    {
        // Atomic because it is written on a background thread and read later by the test thread.
        m_workedOnMain = objc::IsMainThread();
        // A hand-back to the main thread, waited for.
        performSelectorOnMainThread(sel("tick:"), nullptr, true);
    }

    bool performSelector(SEL s, NSObject* sender) override { return kActions.perform(*this, s, sender) || NSObject::performSelector(s, sender); }
    bool respondsToSelector(SEL s) const override { return kActions.contains(s) || NSObject::respondsToSelector(s); }

    std::vector<NSObject*> m_ticks;
    std::vector<bool> m_mainThread;
    // Starts true, so the test passes only if work actually ran off the main thread and stored
    // false.
    std::atomic<bool> m_workedOnMain{true};

private:
    static const ActionTable<Counter> kActions;
};

const ActionTable<Counter> Counter::kActions{{"tick:", &Counter::tick}, {"work", &Counter::work}};

class Perform : public ::testing::Test {
protected:
    // The main queue is shared, so it is emptied before and after each test to keep one test's
    // performs from running in another.
    void SetUp() override { Kernel::MainQueue::Instance().Clear(); }
    void TearDown() override { Kernel::MainQueue::Instance().Clear(); }
};

TEST_F(Perform, DelayedPerformsRunWhenDueAndCancelByTargetSelectorAndArgument)
{
    Ref<Counter> counter = New<Counter>();
    Ref<Counter> a = New<Counter>(), b = New<Counter>();
    const int start = counter->GetRefCount();
    counter->performSelectorAfterDelay(sel("tick:"), a.get(), 0);
    counter->performSelectorAfterDelay(sel("tick:"), b.get(), 0);
    counter->performSelectorAfterDelay(sel("tick:"), nullptr, 0);
    EXPECT_EQ(counter->GetRefCount(), start + 3);  // each queued perform holds the target

    // Cancelling matches target, selector and argument together: only the perform with argument a
    // goes, and an unknown selector cancels nothing.
    NSObject::cancelPreviousPerformRequestsWithTarget(counter.get(), sel("tick:"), a.get());
    NSObject::cancelPreviousPerformRequestsWithTarget(counter.get(), sel("other:"), nullptr);
    Kernel::MainQueue::Instance().RunUntilIdle();
    EXPECT_EQ(counter->m_ticks, (std::vector<NSObject*>{b.get(), nullptr}));
    // Each perform, whether run or cancelled, has given back its hold on the target.
    EXPECT_EQ(counter->GetRefCount(), start);

    counter->performSelectorAfterDelay(sel("tick:"), nullptr, 60);
    // A 60-second delay is not yet due, so running the queue executes nothing and reports 0.
    EXPECT_EQ(Kernel::MainQueue::Instance().RunUntilIdle(), 0u);  // not due
    // With only a target given, every pending perform for it is cancelled, whatever its selector.
    NSObject::cancelPreviousPerformRequestsWithTarget(counter.get());
    EXPECT_EQ(Kernel::MainQueue::Instance().PendingCount(), 0u);
    EXPECT_EQ(counter->GetRefCount(), start);
}

TEST_F(Perform, BackgroundThreadsAreTrackedAndHandBackToTheMainThread)
{
    Ref<Counter> counter = New<Counter>();
    const int start = counter->GetRefCount();
    counter->performSelectorInBackground(sel("work"), nullptr);
    // The callback drains the main queue while waiting. Without it, the waited hand-back from work
    // would have nothing to run it.
    objc::BackgroundThreads::WaitAll([] { Kernel::MainQueue::Instance().RunUntilIdle(); });
    EXPECT_EQ(objc::BackgroundThreads::RunningCount(), 0u);
    EXPECT_FALSE(counter->m_workedOnMain.load());
    ASSERT_EQ(counter->m_mainThread.size(), 1u);
    EXPECT_TRUE(counter->m_mainThread[0]);
    // Once the thread has finished, the reference it held on the counter has been returned.
    EXPECT_EQ(counter->GetRefCount(), start);

    // On the main thread a waited perform runs at once; an unwaited one is queued.
    counter->performSelectorOnMainThread(sel("tick:"), nullptr, true);
    // The earlier hand-back gave one tick, and this waited call on the main thread ran at once,
    // making two.
    EXPECT_EQ(counter->m_ticks.size(), 2u);
    counter->performSelectorOnMainThread(sel("tick:"), nullptr, false);
    EXPECT_EQ(counter->m_ticks.size(), 2u);
    Kernel::MainQueue::Instance().RunUntilIdle();
    EXPECT_EQ(counter->m_ticks.size(), 3u);
}

}  // namespace
