// The persistent thread pool behind DispatchParallelFor.
#include "platform/kernel/Dispatch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/kernel/testing/DispatchTesting.h"

namespace Kernel::Dispatch {

namespace {

// One parallel loop. Any thread may claim indices; the caller waits until the
// finished count reaches the total.
struct Job {
    ParallelFunction function;
    void* data;
    std::size_t count;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> finished{0};
    std::mutex lock;
    std::condition_variable done;
    std::exception_ptr firstError;

    // Runs indices until none is left to claim.
    void Work()
    {
        std::size_t ran = 0;
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count; ++ran) {
            try {
                function(data, i);
            } catch (...) {
                std::lock_guard<std::mutex> hold(lock);
                if (!firstError) firstError = std::current_exception();
            }
        }
        if (ran && finished.fetch_add(ran, std::memory_order_acq_rel) + ran == count) {
            std::lock_guard<std::mutex> hold(lock);
            done.notify_all();
        }
    }
    bool Exhausted() const { return next.load(std::memory_order_relaxed) >= count; }
};

class Pool {
public:
    explicit Pool(std::size_t workers)
    {
        for (std::size_t i = 0; i < workers; ++i) m_threads.emplace_back([this] { Loop(); });
    }
    ~Pool()
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads) t.join();
    }
    std::size_t Workers() const { return m_threads.size(); }

    void Submit(const std::shared_ptr<Job>& job)
    {
        if (m_threads.empty()) return;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_jobs.push_back(job);
        }
        m_wake.notify_all();
    }

private:
    void Loop()
    {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> hold(m_lock);
                m_wake.wait(hold, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_stopping) return;
                // Drop loops whose indices are all claimed; help the newest one,
                // which is the innermost of nested loops.
                while (!m_jobs.empty() && m_jobs.front()->Exhausted()) m_jobs.pop_front();
                if (m_jobs.empty()) continue;
                job = m_jobs.back();
                if (job->Exhausted()) {
                    m_jobs.pop_back();
                    continue;
                }
            }
            job->Work();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_jobs;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

std::mutex g_poolLock;
std::unique_ptr<Pool> g_pool;

Pool& GetPool()
{
    std::lock_guard<std::mutex> hold(g_poolLock);
    if (!g_pool) {
        const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
        g_pool = std::make_unique<Pool>(hardware - 1);
    }
    return *g_pool;
}

}  // namespace

void DispatchParallelFor(ParallelFunction function, std::size_t count, void* data, int, int, unsigned)
{
    if (!function || count == 0) return;
    auto job = std::make_shared<Job>();
    job->function = function;
    job->data = data;
    job->count = count;
    if (count > 1) GetPool().Submit(job);
    job->Work();
    {
        std::unique_lock<std::mutex> hold(job->lock);
        job->done.wait(hold, [&] { return job->finished.load(std::memory_order_acquire) == count; });
    }
    if (job->firstError) std::rethrow_exception(job->firstError);
}

std::size_t WorkerCount() { return GetPool().Workers(); }

namespace testing {

void SetWorkerCount(std::size_t workers)
{
    std::unique_ptr<Pool> old;
    {
        std::lock_guard<std::mutex> hold(g_poolLock);
        old = std::move(g_pool);
        g_pool = std::make_unique<Pool>(workers);
    }
}

}  // namespace testing

}  // namespace Kernel::Dispatch
