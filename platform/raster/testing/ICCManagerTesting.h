// Test hook: what the colour manager was asked to create and fetch.
#pragma once

#include <cstdint>

namespace Raster::testing {

// One CreateTransform call as it reached the colour manager.
struct CreateTransformCall {
    void* sourceProfile = nullptr;
    std::uint32_t sourceType = 0;
    void* destinationProfile = nullptr;
    std::uint32_t destinationType = 0;
    std::uint32_t intent = 0;
    std::uint32_t flags = 0;
};

// Calls of ICCManager::CreateTransform so far in the process, and the last one.
std::uint64_t CreateTransformCalls();
CreateTransformCall LastCreateTransformCall();

// Calls of Convert::GetCachedHardwareTransform so far in the process.
std::uint64_t HardwareTransformRequests();

}  // namespace Raster::testing
