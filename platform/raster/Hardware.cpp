// The GPU back end without a device: declines, and counts the declined kernels.
#include "platform/raster/Hardware.h"

#include <atomic>

namespace Raster {

namespace {
std::atomic<std::uint64_t> g_failedKernels{0};
std::atomic<bool> g_multiGPU{false};
}  // namespace

void Hardware<DefaultImplementation>::SetMultiGPUEnabled(bool enabled) { g_multiGPU.store(enabled); }
bool Hardware<DefaultImplementation>::GetMultiGPUEnabled() { return g_multiGPU.load(); }

void Hardware<DefaultImplementation>::IncrementFailedKernels(void*)
{
    g_failedKernels.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t Hardware<DefaultImplementation>::GetFailedKernels()
{
    return g_failedKernels.load(std::memory_order_relaxed);
}

bool ShouldExecuteKernel(const Kernel::RectT<int>&) { return false; }

}  // namespace Raster
