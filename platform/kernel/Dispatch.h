// Parallel loops on one persistent thread pool, and posting to the main thread.
#pragma once

#include <cstddef>
#include <functional>

namespace Kernel::Dispatch {

using ParallelFunction = void (*)(void* data, std::size_t index);

// Calls `function(data, i)` once for every i in [0, count) on the pool, the
// calling thread taking part, and returns when every call has returned. The
// first exception thrown by a call is rethrown here after all calls ran. Nested
// calls from inside a call are allowed. Priority, purpose and flags are
// scheduling hints that the pool does not need.
void DispatchParallelFor(ParallelFunction function, std::size_t count, void* data, int priority = 0, int purpose = 0,
                         unsigned flags = 0);

template <class F>
void DispatchParallelFor(std::size_t count, F&& body)
{
    auto trampoline = [](void* data, std::size_t index) { (*static_cast<std::remove_reference_t<F>*>(data))(index); };
    DispatchParallelFor(trampoline, count, const_cast<void*>(static_cast<const void*>(&body)));
}

// Most pool threads that help a caller: one fewer than the processors this
// process may run on. Asking starts none; threads start only when a loop has
// more indices than the idle ones can take.
std::size_t WorkerCount();

// Queues `task` on the main thread's queue; the caller does not wait.
void DispatchOnMainThread(std::function<void()> task);

}  // namespace Kernel::Dispatch
