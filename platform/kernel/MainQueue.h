// The main thread's queue of posted work, run by the main loop (or by tests).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace Kernel {

class MainQueue {
public:
    using Clock = std::chrono::steady_clock;
    using Task = std::function<void()>;

    static MainQueue& Instance();

    // Returns an identifier for cancelling. `owner` groups tasks (say a target
    // object) so that they can be cancelled together; null for none.
    std::uint64_t Post(Task task, const void* owner = nullptr, Clock::duration delay = Clock::duration::zero());
    bool Cancel(std::uint64_t id);
    std::size_t CancelOwner(const void* owner);

    // Runs the tasks that are due, including ones they post, until none is due;
    // returns how many ran. Call from the main thread only.
    std::size_t RunUntilIdle();
    // Waits up to `timeout` for a task to become due, then runs what is due.
    std::size_t RunFor(Clock::duration timeout);
    std::size_t PendingCount() const;
    // Drops every pending task without running it.
    void Clear();

private:
    struct Entry {
        std::uint64_t id;
        const void* owner;
        Clock::time_point due;
        Task task;
    };
    bool PopDue(Entry& out);

    mutable std::mutex m_lock;
    std::condition_variable m_posted;
    std::vector<Entry> m_entries;  // in posting order
    std::uint64_t m_nextId = 1;
};

}  // namespace Kernel
