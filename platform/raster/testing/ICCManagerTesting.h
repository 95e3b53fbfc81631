// Test hooks: what the colour manager was asked to create and fetch, and its default CMYK profile.
#pragma once

#include <cstdint>

#include "platform/kernel/Counted.h"

namespace Raster {
class ICCProfile;
}  // namespace Raster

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

// Makes `profile` the default profile of format 4 (CMYK 8-bit); an empty one means there is none, and
// the bundle's profile is not looked for.
void SetDefaultCMYKProfile(Kernel::Counted<ICCProfile> profile);
// Back to the start: no CMYK default, the bundle's profile looked for on the next request.
void ForgetDefaultCMYKProfile();

}  // namespace Raster::testing
