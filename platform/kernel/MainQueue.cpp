// The main thread's queue.
#include "platform/kernel/MainQueue.h"

#include <algorithm>

#include "platform/kernel/Dispatch.h"

namespace Kernel {

MainQueue& MainQueue::Instance()
{
    static MainQueue* queue = new MainQueue;  // may be posted to during exit
    return *queue;
}

std::uint64_t MainQueue::Post(Task task, const void* owner, Clock::duration delay)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Ids start at 1 and only grow, so 0 is never an id and Cancel(0) returns false.
    const std::uint64_t id = m_nextId++;
    // The due time uses the steady clock, so wall-clock changes do not move it. A zero delay makes
    // the task due at once.
    m_entries.push_back({id, owner, Clock::now() + delay, std::move(task)});
    // Wakes a RunFor that is waiting, which then checks whether anything is due.
    m_posted.notify_all();
    return id;
}

bool MainQueue::Cancel(std::uint64_t id)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // An id that already ran or was cancelled is not found, so this returns false.
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
    if (it == m_entries.end()) return false;
    m_entries.erase(it);
    return true;
}

std::size_t MainQueue::CancelOwner(const void* owner)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const std::size_t before = m_entries.size();
    // A null owner matches nothing, so CancelOwner(nullptr) cancels no task, not even tasks posted
    // without an owner.
    std::erase_if(m_entries, [owner](const Entry& e) { return owner && e.owner == owner; });
    return before - m_entries.size();
}

bool MainQueue::PopDue(Entry& out)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const Clock::time_point now = Clock::now();
    // The earliest-due task first; posting order breaks ties.
    auto best = m_entries.end();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        // The strict < keeps the earlier-posted entry on equal due times, because m_entries is in
        // posting order.
        if (it->due <= now && (best == m_entries.end() || it->due < best->due)) best = it;
    }
    if (best == m_entries.end()) return false;
    // Taken out under the lock and run after it is released. A running task can therefore Post or
    // Cancel without deadlock.
    out = std::move(*best);
    m_entries.erase(best);
    return true;
}

std::size_t MainQueue::RunUntilIdle()
{
    std::size_t ran = 0;
    Entry entry;
    // A task that posts itself again with zero delay keeps this loop going. Tasks not yet due stay
    // queued.
    while (PopDue(entry)) {
        // An empty task is skipped but still counted as run.
        if (entry.task) entry.task();
        ++ran;
    }
    return ran;
}

std::size_t MainQueue::RunFor(Clock::duration timeout)
{
    {
        std::unique_lock<std::mutex> hold(m_lock);
        const Clock::time_point until = Clock::now() + timeout;
        // Returns at once if a task is already due. A notify from Post ends the wait only if some
        // task is due at that moment.
        m_posted.wait_until(hold, until, [&] {
            const Clock::time_point now = Clock::now();
            return std::any_of(m_entries.begin(), m_entries.end(), [now](const Entry& e) { return e.due <= now; });
        });
    }
    // Runs after the lock is released. This returns 0 if the timeout passed with nothing due.
    return RunUntilIdle();
}

std::size_t MainQueue::PendingCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_entries.size();
}

void MainQueue::Clear()
{
    std::vector<Entry> dropped;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        dropped.swap(m_entries);
    }
    // Tasks are destroyed outside the lock: their captures may post again.
}

namespace Dispatch {

void DispatchOnMainThread(std::function<void()> task)
{
    // Posted with no owner and no delay, and the id is dropped, so this task can only be removed
    // by Clear.
    MainQueue::Instance().Post(std::move(task));
}

}  // namespace Dispatch

}  // namespace Kernel
