// Performs on the main thread, after a delay and on tracked background threads.
#include <algorithm>
#include <atomic>
#include <functional>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/kernel/MainQueue.h"
#include "platform/objc/ClassRegistry.h"
#include "platform/objc/Object.h"

namespace objc {

namespace {

// Set while static initialisers run, which they do on the process's main thread.
const std::thread::id g_mainThread = std::this_thread::get_id();

// Delayed performs still queued, so that they can be cancelled by target,
// selector and argument.
struct Pending {
    std::uint64_t id;
    const NSObject* target;
    SEL selector;
    const NSObject* argument;
};

struct PendingTable {
    std::mutex lock;
    std::vector<Pending> entries;
};

PendingTable& Delayed()
{
    static PendingTable* table = new PendingTable;
    return *table;
}

void Forget(std::uint64_t id)
{
    PendingTable& table = Delayed();
    std::lock_guard<std::mutex> hold(table.lock);
    std::erase_if(table.entries, [id](const Pending& p) { return p.id == id; });
}

struct Tracked {
    std::thread thread;
    std::atomic<bool> done{false};
};

struct ThreadList {
    std::mutex lock;
    std::list<Tracked> threads;
};

ThreadList& Threads()
{
    static ThreadList* list = new ThreadList;
    return *list;
}

// Joins the threads that have finished; returns how many still run.
std::size_t ReapFinished()
{
    ThreadList& list = Threads();
    std::list<Tracked> finished;
    std::size_t running = 0;
    {
        std::lock_guard<std::mutex> hold(list.lock);
        for (auto it = list.threads.begin(); it != list.threads.end();) {
            auto next = std::next(it);
            if (it->done.load(std::memory_order_acquire)) finished.splice(finished.end(), list.threads, it);
            else ++running;
            it = next;
        }
    }
    for (Tracked& t : finished) t.thread.join();
    return running;
}

}  // namespace

bool IsMainThread()
{
    return std::this_thread::get_id() == g_mainThread;
}

namespace BackgroundThreads {

std::size_t RunningCount()
{
    return ReapFinished();
}

void WaitAll(const std::function<void()>& pump)
{
    while (ReapFinished() != 0) {
        if (pump) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace BackgroundThreads

}  // namespace objc

void NSObject::performSelectorOnMainThread(SEL s, NSObject* argument, bool waitUntilDone)
{
    Ref<NSObject> self(this), arg(argument);
    if (objc::IsMainThread() && waitUntilDone) {
        performSelector(s, argument);
        return;
    }
    if (!waitUntilDone) {
        Kernel::MainQueue::Instance().Post([self, arg, s] { self->performSelector(s, arg.get()); }, this);
        return;
    }
    struct Done {
        std::mutex lock;
        std::condition_variable signal;
        bool ran = false;
    };
    auto done = std::make_shared<Done>();
    Kernel::MainQueue::Instance().Post([self, arg, s, done] {
        // The waiter is released even when the action throws.
        struct Signal {
            Done& d;
            ~Signal() { std::lock_guard<std::mutex> hold(d.lock); d.ran = true; d.signal.notify_all(); }
        } signal{*done};
        self->performSelector(s, arg.get());
    }, this);
    std::unique_lock<std::mutex> hold(done->lock);
    done->signal.wait(hold, [&] { return done->ran; });
}

void NSObject::performSelectorAfterDelay(SEL s, NSObject* argument, double seconds)
{
    Ref<NSObject> self(this), arg(argument);
    objc::PendingTable& table = objc::Delayed();
    std::lock_guard<std::mutex> hold(table.lock);
    // Posted under the table's lock so that the task cannot run, and forget
    // itself, before it is entered.
    auto id = std::make_shared<std::uint64_t>(0);
    const auto delay = std::chrono::duration_cast<Kernel::MainQueue::Clock::duration>(std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    *id = Kernel::MainQueue::Instance().Post([self, arg, s, id] {
        objc::Forget(*id);
        self->performSelector(s, arg.get());
    }, this, delay);
    table.entries.push_back({*id, this, s, argument});
}

namespace objc {
namespace {

// Drops the delayed performs that `match` picks and cancels their tasks.
void CancelMatching(const std::function<bool(const Pending&)>& match)
{
    std::vector<std::uint64_t> ids;
    {
        PendingTable& table = Delayed();
        std::lock_guard<std::mutex> hold(table.lock);
        for (const Pending& p : table.entries)
            if (match(p)) ids.push_back(p.id);
        std::erase_if(table.entries, match);
    }
    for (std::uint64_t id : ids) Kernel::MainQueue::Instance().Cancel(id);
}

}  // namespace
}  // namespace objc

void NSObject::cancelPreviousPerformRequestsWithTarget(NSObject* target, SEL s, NSObject* argument)
{
    objc::CancelMatching([&](const objc::Pending& p) { return p.target == target && p.selector == s && p.argument == argument; });
}

void NSObject::cancelPreviousPerformRequestsWithTarget(NSObject* target)
{
    objc::CancelMatching([&](const objc::Pending& p) { return p.target == target; });
}

void NSObject::performSelectorInBackground(SEL s, NSObject* argument)
{
    Ref<NSObject> self(this), arg(argument);
    objc::ThreadList& list = objc::Threads();
    std::lock_guard<std::mutex> hold(list.lock);
    objc::Tracked& tracked = list.threads.emplace_back();
    tracked.thread = std::thread([self, arg, s, &tracked]() mutable {
        struct MarkDone {
            objc::Tracked& t;
            ~MarkDone() { t.done.store(true, std::memory_order_release); }
        } mark{tracked};
        self->performSelector(s, arg.get());
        // Drop the references before the thread counts as finished.
        self.Reset();
        arg.Reset();
    });
}
