// The persistent thread pool behind DispatchParallelFor.
#include "platform/kernel/Dispatch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/kernel/System.h"
#include "platform/kernel/Trace.h"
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

    // Runs indices until none is left to claim. A worker passes the pool's busy
    // count: it is busy from its first claimed index and idle again before its
    // indices count as finished, so a caller that sees its loop done sees every
    // worker of that loop idle.
    void Work(std::atomic<std::size_t>* busy = nullptr)
    {
        std::size_t ran = 0;
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count; ++ran) {
            if (ran == 0 && busy) busy->fetch_add(1, std::memory_order_relaxed);
            try {
                function(data, i);
            } catch (...) {
                std::lock_guard<std::mutex> hold(lock);
                if (!firstError) firstError = std::current_exception();
            }
        }
        if (ran && busy) busy->fetch_sub(1, std::memory_order_relaxed);
        if (ran && finished.fetch_add(ran, std::memory_order_acq_rel) + ran == count) {
            std::lock_guard<std::mutex> hold(lock);
            done.notify_all();
        }
    }
    bool Exhausted() const { return next.load(std::memory_order_relaxed) >= count; }
};

std::atomic<std::size_t> g_failedStartsToCome{0};

// Threads start on demand: a loop that runs inline, or whose indices the idle
// workers already cover, starts none, so a process with little to do never
// pays for threads it has no work for. A worker is idle unless it is running
// indices it claimed, whether or not it has reached its wait yet: how many
// threads start depends on the loops, not on how the threads were scheduled.
class Pool {
public:
    explicit Pool(std::size_t limit) : m_limit(limit) { m_threads.reserve(limit); }
    ~Pool()
    {
        if (m_threads.empty()) return;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads) t.join();
    }
    std::size_t Limit() const { return m_limit; }
    std::size_t Started()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_threads.size();
    }

    // Offers `job` to the workers, starting as many as its waiting indices need
    // beyond the idle ones, up to the limit. A worker that cannot be started
    // leaves its share to the threads there are (the caller at least, which
    // claims indices until none is left), so the result is the same; the failure
    // is traced. Nothing thrown here leaves the job reachable by a worker.
    void Submit(const std::shared_ptr<Job>& job)
    {
        const std::size_t helpers = std::min(job->count - 1, m_limit);
        std::unique_lock<std::mutex> hold(m_lock);
        const std::size_t idle = m_threads.size() - m_busy.load(std::memory_order_relaxed);
        const std::size_t missing = helpers > idle ? helpers - idle : 0;
        const std::size_t toStart = std::min(missing, m_limit - m_threads.size());
        for (std::size_t i = 0; i < toStart; ++i)
            if (!StartWorker()) break;
        if (m_threads.empty()) return;
        while (!m_jobs.empty() && m_jobs.front()->Exhausted()) m_jobs.pop_front();
        m_jobs.push_back(job);
        const std::size_t toWake = std::min(helpers, idle);
        hold.unlock();
        for (std::size_t i = 0; i < toWake; ++i) m_wake.notify_one();
    }

private:
    // Called with m_lock held.
    bool StartWorker()
    {
        try {
            if (g_failedStartsToCome.load(std::memory_order_relaxed) > 0) {
                g_failedStartsToCome.fetch_sub(1, std::memory_order_relaxed);
                throw std::system_error(EAGAIN, std::generic_category(), "thread start refused");
            }
            m_threads.emplace_back([this] { Loop(); });
            return true;
        } catch (const std::system_error& error) {
            ReportStartFailure(error.what());
        } catch (const std::bad_alloc& error) {
            ReportStartFailure(error.what());
        }
        return false;
    }
    void ReportStartFailure(const char* reason)
    {
        Trace("Dispatch: could not start a worker thread (" + std::string(reason) + "); running on " +
              std::to_string(m_threads.size() + 1) + " threads\n");
    }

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
            job->Work(&m_busy);
        }
    }

    const std::size_t m_limit;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_jobs;
    std::vector<std::thread> m_threads;
    std::atomic<std::size_t> m_busy{0};  // workers running indices they claimed
    bool m_stopping = false;
};

std::mutex g_poolLock;
std::unique_ptr<Pool> g_pool;

// Helpers besides the caller: one fewer than the processors this process may run on.
std::size_t DefaultLimit() { return std::size_t(std::max(1, System::GetCpuCount())) - 1; }

Pool& GetPool()
{
    std::lock_guard<std::mutex> hold(g_poolLock);
    if (!g_pool) g_pool = std::make_unique<Pool>(DefaultLimit());
    return *g_pool;
}

void ReplacePool(std::size_t limit)
{
    std::unique_ptr<Pool> old;
    std::lock_guard<std::mutex> hold(g_poolLock);
    old = std::move(g_pool);
    g_pool = std::make_unique<Pool>(limit);
}

}  // namespace

void DispatchParallelFor(ParallelFunction function, std::size_t count, void* data, int, int, unsigned)
{
    if (!function || count == 0) return;
    if (count == 1) {
        function(data, 0);
        return;
    }
    auto job = std::make_shared<Job>();
    job->function = function;
    job->data = data;
    job->count = count;
    GetPool().Submit(job);
    job->Work();
    {
        std::unique_lock<std::mutex> hold(job->lock);
        job->done.wait(hold, [&] { return job->finished.load(std::memory_order_acquire) == count; });
    }
    if (job->firstError) std::rethrow_exception(job->firstError);
}

std::size_t WorkerCount() { return GetPool().Limit(); }

namespace testing {

void SetWorkerCount(std::size_t workers) { ReplacePool(workers); }

void ResetPool() { ReplacePool(DefaultLimit()); }

std::size_t StartedWorkers() { return GetPool().Started(); }

void FailWorkerStarts(std::size_t count) { g_failedStartsToCome.store(count, std::memory_order_relaxed); }

}  // namespace testing

}  // namespace Kernel::Dispatch
