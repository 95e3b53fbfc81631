// The engine's one call into the thread pool, with the hook that tests observe it through.
#include "platform/kernel/Dispatch.h"
#include "rastercompare/DispatchTiles.h"
#include "rastercompare/testing/TiledEngineTesting.h"

namespace {
TiledEngineTesting::PoolCall g_poolCall = nullptr;
}

void RunCellsOnPool(void (*function)(void*, std::size_t), std::size_t count, void* data)
{
    constexpr int kPriority = 21, kPurpose = 2;
    constexpr unsigned kFlags = 0;
    if (g_poolCall) {
        g_poolCall(function, count, data, kPriority, kPurpose, kFlags);
        return;
    }
    Kernel::Dispatch::DispatchParallelFor(function, count, data, kPriority, kPurpose, kFlags);
}

namespace TiledEngineTesting {

PoolCall SetPoolCall(PoolCall call)
{
    PoolCall previous = g_poolCall;
    g_poolCall = call;
    return previous;
}

}  // namespace TiledEngineTesting
