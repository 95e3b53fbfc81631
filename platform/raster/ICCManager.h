// The colour engine's entry point (Little CMS underneath): profiles and the fixed Lab conversion.
#pragma once

#include <cstdint>

#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"

namespace Raster {

// A colour profile of the colour engine and its name; compared by identity.
class ICCProfile : public virtual Kernel::Countable {
public:
    // Owns `engineHandle` (an lcms profile, may be null) and closes it when it goes.
    ICCProfile(void* engineHandle, Kernel::String name);
    ICCProfile(const ICCProfile&) = delete;
    ICCProfile& operator=(const ICCProfile&) = delete;

    void* GetHandle() const { return m_handle; }
    const Kernel::String& GetName() const { return m_name; }

protected:
    ~ICCProfile() override;

private:
    void* const m_handle;
    const Kernel::String m_name;
};

// The process's one colour manager. What it holds is made when it is first
// asked for and lives as long as the process; every operation may be called
// from any thread.
class ICCManager {
public:
    // Never null.
    static ICCManager* GetInstance();

    // Converts `count` pixels of Lab 16-bit words with alpha (L, a, b, alpha;
    // ICC v4 encoding: L = 100 w / 65535, a and b = w / 257 - 128) into RGB
    // floats of sRGB through a fixed D50 Lab to sRGB transform. Writes the
    // first three floats of each four-float destination pixel and leaves the
    // fourth alone. Colours outside sRGB give floats outside 0..1, which the
    // caller limits.
    void DoLABA16ToRGBAFTransform(const std::uint16_t* source, float* destination, std::int32_t count);

    ICCManager(const ICCManager&) = delete;
    ICCManager& operator=(const ICCManager&) = delete;

private:
    ICCManager();
    ~ICCManager() = default;

    void* m_labToRGBAF = nullptr;  // lcms transform, made once, never freed
};

}  // namespace Raster
