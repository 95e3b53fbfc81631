// The one-time preparation of action tables.
#include "platform/objc/ActionTable.h"

#include <mutex>

namespace objc::detail {

void PrepareOnce(std::atomic<bool>& ready, void (*prepare)(void*), void* table)
{
    if (ready.load(std::memory_order_acquire)) return;
    // One lock for every table: preparing is rare and short, and never asks
    // for another table.
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    if (ready.load(std::memory_order_relaxed)) return;
    prepare(table);
    ready.store(true, std::memory_order_release);
}

}  // namespace objc::detail
