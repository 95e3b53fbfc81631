// The GPU back end: there is no device here, so every kernel is declined.
#pragma once

#include <cstdint>

#include "platform/kernel/Rect.h"

namespace Raster {

struct DefaultImplementation {};

template <class Implementation>
class Hardware;

template <>
class Hardware<DefaultImplementation> {
public:
    static void* GetDevice() { return nullptr; }
    static bool GetHardwarePossible() { return false; }
    static void SetMultiGPUEnabled(bool enabled);
    static bool GetMultiGPUEnabled();
    // Counts one operation that ran in software instead of on a device.
    static void IncrementFailedKernels(void* device);
    static std::uint64_t GetFailedKernels();
};

// The first question of every hardware probe; without a device it says no.
bool ShouldExecuteKernel(const Kernel::RectT<int>& rect);

}  // namespace Raster
