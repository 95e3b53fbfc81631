// Shared class property sweeping and the serialisation switch.
#include "platform/kernel/Services.h"

#include <map>
#include <mutex>

namespace Kernel {

namespace {

// Ids come from `next`, which starts at 1 and only grows, so an id freed by Unregister is never
// handed out again. The map keeps sweepers in the order they were registered.
struct Sweepers {
    std::mutex lock;
    std::map<std::size_t, SharedClassProperties::Sweeper> entries;
    std::size_t next = 1;
};

Sweepers& GetSweepers()
{
    // Allocated once and never freed, so registrations and sweeps still work during static
    // destruction.
    static Sweepers* sweepers = new Sweepers;
    return *sweepers;
}

std::atomic<bool> g_serialisationShutDown{false};

}  // namespace

std::size_t SharedClassProperties::Register(Sweeper sweeper)
{
    Sweepers& s = GetSweepers();
    std::lock_guard<std::mutex> hold(s.lock);
    const std::size_t id = s.next++;
    s.entries.emplace(id, std::move(sweeper));
    return id;
}

void SharedClassProperties::Unregister(std::size_t id)
{
    Sweepers& s = GetSweepers();
    std::lock_guard<std::mutex> hold(s.lock);
    s.entries.erase(id);
}

// The entries are copied under the lock and called outside it, so a sweeper may Register or
// Unregister without deadlocking on the non-recursive mutex. A sweeper unregistered during a sweep
// can still run once from the copy.
void SharedClassProperties::SweepAll(bool all)
{
    std::map<std::size_t, Sweeper> copy;
    {
        Sweepers& s = GetSweepers();
        std::lock_guard<std::mutex> hold(s.lock);
        copy = s.entries;
    }
    for (auto& [id, sweep] : copy) sweep(all);
}

void ShutdownSerialisation() { g_serialisationShutDown.store(true); }
bool IsSerialisationShutDown() { return g_serialisationShutDown.load(); }

}  // namespace Kernel
